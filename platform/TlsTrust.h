#pragma once

#include <string>

namespace Ombrelic
{

// The certificates an HTTP session trusts. Without an extra CA file libcurl's defaults (the
// system store) apply. With one, both must hold: handing libcurl the extra file alone would
// replace the system bundle, so the session gets one PEM text made of the system bundle
// followed by the extra file.
struct TlsTrust {
    std::string bundle;           // PEM text to trust; empty: libcurl's defaults
    std::string unreadableCaFile; // the extra file when it cannot be read
};

// caFile empty: the defaults. systemBundlePath names the file that stands for the system store.
TlsTrust LoadTlsTrust(const std::string& caFile, const std::string& systemBundlePath);

// The CA bundle libcurl was built to trust (the system store); empty when it has none.
std::string SystemCaBundlePath();

} // namespace Ombrelic
