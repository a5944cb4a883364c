// Test helper: a self-signed certificate for "localhost" / 127.0.0.1, made at test time.
#pragma once

#include <string>

namespace engine::net::testing {

struct TestCertificate {
  std::string certPem;
  std::string keyPem;
  std::string certFile;  // certPem written to a temporary file (to trust it explicitly)
};

// One per process (key generation is not free); throws std::runtime_error on OpenSSL failure.
const TestCertificate& LocalhostCertificate();

}  // namespace engine::net::testing
