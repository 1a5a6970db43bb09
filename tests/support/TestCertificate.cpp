/*
 * Builds a self-signed certificate with OpenSSL and writes it and its key as PEM files. It
 * generates a key, fills in the certificate's fields, names and extensions, signs last, and then
 * writes both files. A failed step throws with the name of that step, and the owning pointers
 * release what was already made.
 */
#include "TestCertificate.h"

#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace OmbrelicTest
{

namespace
{

struct OpenSslDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
    // Freeing a file BIO also flushes and closes its file.
    void operator()(BIO* file) const { BIO_free_all(file); }
};
template <typename T> using OpenSslPtr = std::unique_ptr<T, OpenSslDeleter>;

void Check(bool ok, const char* step)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + step);
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the local extension is still freed here.
void AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const OpenSslPtr<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    Check(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "extension");
}

} // namespace

TestCertificate MakeTestCertificate(const std::filesystem::path& folder, const std::string& name)
{
    const OpenSslPtr<EVP_PKEY> key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key");
    const OpenSslPtr<X509> certificate(X509_new());
    Check(certificate != nullptr, "certificate");
    X509* cert = certificate.get();

    unsigned char serial[8];
    Check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clears the top bit so that the serial is not negative: 0xFF becomes 0x7F.
    serial[0] &= 0x7F;
    long serialNumber = 0;
    // Joins the bytes with the first as the highest: 0x01 then 0x02 gives 0x0102. This takes a
    // 64-bit long.
    for (const unsigned char byte : serial)
        serialNumber = (serialNumber << 8) | byte;
    // Versions count from zero, so 2 means X.509 v3, which extensions require. Validity starts an
    // hour back, which tolerates small clock differences, and ends a day from now.
    Check(X509_set_version(cert, 2) == 1 &&
              ASN1_INTEGER_set(X509_get_serialNumber(cert), serialNumber) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(cert), -3600) != nullptr &&
              X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600) != nullptr &&
              X509_set_pubkey(cert, key.get()) == 1,
          "fields");

    // Points into the certificate, so it is not freed separately. Using it as the issuer too makes
    // the certificate self-issued.
    X509_NAME* subject = X509_get_subject_name(cert);
    const std::string commonName = "Ombrelic test " + name;
    Check(X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                                     -1, 0) == 1 &&
              X509_set_issuer_name(cert, subject) == 1,
          "name");
    AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    // "hash" is computed from the public key, so the key must be set before this.
    AddExtension(cert, NID_subject_key_identifier, "hash");
    // The signature covers all fields and extensions, so nothing may change after it. Success is
    // the signature's size, hence the test for more than 0.
    Check(X509_sign(cert, key.get(), EVP_sha256()) > 0, "signature");

    TestCertificate files{(folder / (name + ".crt")).string(), (folder / (name + ".key")).string()};
    const OpenSslPtr<BIO> certOut(BIO_new_file(files.certFile.c_str(), "w"));
    Check(certOut && PEM_write_bio_X509(certOut.get(), cert) == 1, "writing the certificate");
    const OpenSslPtr<BIO> keyOut(BIO_new_file(files.keyFile.c_str(), "w"));
    // With no cipher given, the key is written unencrypted and loads without a password.
    Check(keyOut && PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                             nullptr) == 1,
          "writing the key");
    return files;
}

} // namespace OmbrelicTest
