/*
 * Builds a P-256 key and a self-signed certificate once per process, for the TLS test peers and
 * the clients that must trust them. Make fills in the certificate, signs it, encodes both as PEM
 * and writes the certificate to a temporary file. LocalhostCertificate keeps the result and
 * deletes that file at exit.
 */
#include "engine/net/testing/test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace engine::net::testing {
namespace {

template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

std::string ToPem(auto write) {
  Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
  if (!write(bio.get())) throw std::runtime_error("PEM encoding failed");
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  // Copies the bytes, because data points into memory the BIO frees on return.
  return std::string(data, static_cast<std::size_t>(size));
}

void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is passed as both issuer and subject, as it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  Owned<X509_EXTENSION, X509_EXTENSION_free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  if (!ext || !X509_add_ext(cert, ext.get(), -1)) throw std::runtime_error("certificate extension failed");
}

TestCertificate Make() {
  Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
  Owned<X509, X509_free> cert(X509_new());
  if (!key || !cert) throw std::runtime_error("key generation failed");
  // The field counts from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(getpid()));
  // Valid from an hour ago until 24 hours from now, so a slightly slow clock still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  // Clients match the host against these entries; connecting by address needs the IP one.
  AddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  // Signing comes last, since the signature covers everything set above.
  if (!X509_sign(cert.get(), key.get(), EVP_sha256())) throw std::runtime_error("signing failed");

  TestCertificate out;
  out.certPem = ToPem([&](BIO* bio) { return PEM_write_bio_X509(bio, cert.get()); });
  out.keyPem = ToPem([&](BIO* bio) {
    return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  const char* tmp = std::getenv("TMPDIR");
  out.certFile = std::string(tmp ? tmp : "/tmp") + "/dressup-net-test-" + std::to_string(getpid()) + ".pem";
  std::ofstream(out.certFile) << out.certPem;
  return out;
}

}  // namespace

const TestCertificate& LocalhostCertificate() {
  struct Removed : TestCertificate {
    ~Removed() { std::remove(certFile.c_str()); }
  };
  // If Make throws, the static stays uninitialised and the next call tries again.
  static const Removed certificate{Make()};
  return certificate;
}

}  // namespace engine::net::testing
