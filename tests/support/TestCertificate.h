#pragma once

#include <filesystem>
#include <string>

namespace OmbrelicTest
{

// A throw-away self-signed certificate for 127.0.0.1 (and localhost) with its private key, as
// PEM files in a folder of the test. Each one has its own subject name, so two of them never
// stand in for each other.
struct TestCertificate {
    std::string certFile;
    std::string keyFile;
};

TestCertificate MakeTestCertificate(const std::filesystem::path& folder, const std::string& name);

} // namespace OmbrelicTest
