#pragma once
// An HTTPS GET that runs in the background and is polled once per frame on the main thread. Only
// https:// addresses are fetched, the server's certificate and name are checked against the system's
// trusted certificates, redirects are not followed, and a body larger than the limit or a transfer
// slower than the time limit ends the request with an error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class HttpRequest {
public:
    struct Limits {
        size_t maxBytes = 1u << 20;
        long timeoutSeconds = 30;
    };

    // Starts the fetch; a refused address gives a request that is already done with its error.
    static std::shared_ptr<HttpRequest> Get(std::string_view url, Limits limits);
    static std::shared_ptr<HttpRequest> Get(std::string_view url) { return Get(url, Limits{}); }
    // Dropping a running request stops its transfer.
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Advances every running transfer; true once this one has finished (with a body or an error).
    bool isDone();
    // Empty when the fetch worked: a 2xx answer whose whole body arrived.
    const std::string& error() const { return m_error; }
    long status() const { return m_status; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    std::string text() const { return {m_bytes.begin(), m_bytes.end()}; }

    // Certificates trusted in place of the system's, for a test's own server; nullopt: the system's.
    static void SetTrustedCertificatesForTesting(std::optional<std::string> pemFile);

private:
    struct Transfer;
    HttpRequest() = default;
    void Finish(int curlCode, const char* detail);

    std::unique_ptr<Transfer> m_transfer;
    Limits m_limits;
    bool m_done = false;
    std::string m_error;
    long m_status = 0;
    std::vector<uint8_t> m_bytes;
};

}  // namespace platform
