/*
 * Runs HTTPS downloads through one curl multi handle shared by the whole process. Get checks the
 * address, sets up a curl easy handle and adds it to the multi handle. No thread is started: bytes
 * move only while some request's isDone is being called, and that call also completes other
 * requests that have ended. Finish then turns curl's result into an error text or a kept body and
 * releases the handle. The shared state has no lock, so all calls belong on one thread.
 */
#include "platform/HttpRequest.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {
// The running list holds plain pointers and owns nothing. A request takes itself out in Finish or
// in its destructor, so an entry never outlives its object.
struct Multi {
    CURLM* handle = nullptr;
    std::vector<HttpRequest*> running;
    std::optional<std::string> trusted;
    Multi() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        handle = curl_multi_init();
    }
    ~Multi() {
        curl_multi_cleanup(handle);
        curl_global_cleanup();
    }
};
// Built on first use, so an address refused by Get does not start curl.
Multi& M() {
    static Multi multi;
    return multi;
}
}  // namespace

// Lives on the heap for as long as the easy handle does, because curl keeps the address of
// errorText and writes to it during the transfer.
struct HttpRequest::Transfer {
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
};

namespace {
// Printable ASCII only: a control character or a space could make the request another one.
bool IsPlainAddress(std::string_view url) {
    // Letters outside ASCII must arrive percent-encoded. An address of 2048 bytes passes, one of
    // 2049 does not.
    return url.size() <= 2048 && std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}
}  // namespace

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string_view url, Limits limits) {
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    request->m_limits = limits;
    if (!url.starts_with("https://") || url.size() == 8) {
        request->m_done = true;
        request->m_error = "refused: not an https:// address";
        return request;
    }
    if (!IsPlainAddress(url)) {
        request->m_done = true;
        request->m_error = "refused: the address holds spaces or control characters";
        return request;
    }
    Multi& multi = M();
    auto transfer = std::make_unique<Transfer>();
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    // curl needs a terminated string, which a string_view does not promise; curl keeps its own
    // copy.
    const std::string address(url);
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (multi.trusted) curl_easy_setopt(easy, CURLOPT_CAINFO, multi.trusted->c_str());
    // Connecting gets at most 10 seconds of the total: a limit of 30 gives 10, a limit of 5 gives
    // 5.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, std::min(limits.timeoutSeconds, 10L));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, limits.timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    // curl gets a plain pointer, not a share of ownership, so dropping the last shared_ptr still
    // runs the destructor and stops the transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    // The plus turns the lambda into a plain function pointer, which a variadic call such as
    // curl_easy_setopt needs.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* self = static_cast<HttpRequest*>(user);
        const size_t n = size * count;
        // A server that sends no length is stopped at the limit all the same.
        if (self->m_bytes.size() + n > self->m_limits.maxBytes) {
            // Returning 0 makes curl end with a general write error, so this flag keeps the real
            // reason for Finish. With a limit of 1000 and 900 bytes held, a piece of 100 fits and
            // one of 101 ends the transfer.
            self->m_transfer->tooLarge = true;
            return 0;
        }
        self->m_bytes.insert(self->m_bytes.end(), data, data + n);
        return n;
    });
    request->m_transfer = std::move(transfer);
    curl_multi_add_handle(multi.handle, easy);
    multi.running.push_back(request.get());
    return request;
}

HttpRequest::~HttpRequest() {
    // Finished and refused requests hold no transfer and have nothing to release.
    if (!m_transfer) return;
    Multi& multi = M();
    std::erase(multi.running, this);
    curl_multi_remove_handle(multi.handle, m_transfer->easy);
    curl_easy_cleanup(m_transfer->easy);
}

void HttpRequest::Finish(int curlCode, const char* detail) {
    m_done = true;
    // Must be read before the handle is cleaned up below. It stays 0 when no response came.
    curl_easy_getinfo(m_transfer->easy, CURLINFO_RESPONSE_CODE, &m_status);
    const auto code = CURLcode(curlCode);
    if (m_transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        m_error = fmt::format("refused: the answer is larger than {} bytes", m_limits.maxBytes);
        m_bytes.clear();
    } else if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_CONNECT_ERROR) {
        m_error = fmt::format("refused: the server's certificate is not trusted ({})", *detail ? detail : curl_easy_strerror(code));
    } else if (code != CURLE_OK) {
        m_error = *detail ? detail : curl_easy_strerror(code);
    } else if (m_status < 200 || m_status >= 300) {
        // Redirects end here too: a 302 gives "HTTP 302".
        m_error = fmt::format("HTTP {}", m_status);
    }
    // The page a server sends along with a 404, or half a body, never shows up in bytes().
    if (!m_error.empty()) m_bytes.clear();
    Multi& multi = M();
    std::erase(multi.running, this);
    // The handle leaves the multi handle before it is cleaned up, as curl requires. The transfer
    // goes last because detail may point into its errorText.
    curl_multi_remove_handle(multi.handle, m_transfer->easy);
    curl_easy_cleanup(m_transfer->easy);
    m_transfer.reset();
}

bool HttpRequest::isDone() {
    if (m_done) return true;
    Multi& multi = M();
    int stillRunning = 0;
    curl_multi_perform(multi.handle, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.handle, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        char* priv = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &priv);
        auto* owner = reinterpret_cast<HttpRequest*>(priv);
        // Copied out first, since Finish removes the handle and the message is not valid after
        // that.
        const CURLcode code = message->data.result;
        if (owner && std::find(multi.running.begin(), multi.running.end(), owner) != multi.running.end())
            owner->Finish(code, owner->m_transfer->errorText);
    }
    return m_done;
}

// Read when Get sets up a transfer, so requests already running keep what they started with.
void HttpRequest::SetTrustedCertificatesForTesting(std::optional<std::string> pemFile) { M().trusted = std::move(pemFile); }

}  // namespace platform
