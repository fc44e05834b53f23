/*
 * Serves canned replies over TLS from background threads, so a test can point a real client at it.
 * The constructor makes the certificate and TLS context, binds and listens, and only then starts
 * the accept thread, so the URL and the certificate file are usable once the object exists. Each
 * accepted connection goes through the handshake, one request, one lookup of its path in the reply
 * map and one answer, and is then closed. A single mutex guards the reply map and the stop flag,
 * and a condition variable lets the destructor cut short replies that are still waiting out their
 * delay.
 */
#pragma once
// An HTTPS server on the loopback address for tests: a fresh key and a self-signed certificate for
// 127.0.0.1 made at start, a port the system picks, and replies set per path (status, body, a delay
// before answering). Each connection is answered on a thread of its own.
#include "platform/TempFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace gui_test {

class HttpsTestServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        // Zero or less answers at once; a longer wait ends early when the server is destroyed.
        double delaySeconds = 0.0;
    };

    HttpsTestServer() {
        std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test program
        MakeCertificate();
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port; getsockname below reads back which one it gave,
        // for Url() to print.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listen, 16) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the test server cannot listen on the loopback address");
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }
    // The order matters. The flag is set under the mutex so that no waiting reply misses it, and
    // shutdown gets the blocked accept to return. The acceptor is joined before m_connections is
    // walked, because it is the thread that appends there, and the TLS context is freed only after
    // the threads using it have ended.
    ~HttpsTestServer() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_acceptor.join();
        for (auto& t : m_connections) t.join();
        SSL_CTX_free(m_context);
        X509_free(m_certificate);
        EVP_PKEY_free(m_key);
    }
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // May be called while the server runs; a second call for a path replaces its reply. The path
    // must match the request's target exactly, with its leading slash and any query.
    void Serve(const std::string& path, Reply reply) {
        std::lock_guard lock(m_mutex);
        m_replies[path] = std::move(reply);
    }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }
    // The certificate in PEM form, for a client that trusts this server.
    const std::string& CertificateFile() const { return m_certificateFile; }

private:
    void MakeCertificate() {
        m_key = EVP_EC_gen("P-256");
        m_certificate = X509_new();
        // Versions count from zero, so 2 means X.509 v3, which the extensions below need.
        X509_set_version(m_certificate, 2);
        // Shared by all servers in the process, so two certificates with the same issuer name
        // still differ in serial number.
        static std::atomic<long> serial{1};
        ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), serial++);
        X509_gmtime_adj(X509_getm_notBefore(m_certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(m_certificate), 86400);
        X509_set_pubkey(m_certificate, m_key);
        X509_NAME* name = X509_get_subject_name(m_certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(m_certificate, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, m_certificate, m_certificate, nullptr, nullptr, 0);
        // Clients check an IP address against the alternative names, and CA:TRUE lets the
        // self-signed certificate stand as its own trust root.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
            X509_add_ext(m_certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
        // The signature covers the fields above, so signing comes last.
        X509_sign(m_certificate, m_key, EVP_sha256());
        m_certificateFile = m_folder / "server.pem";
        FILE* file = std::fopen(m_certificateFile.c_str(), "w");
        PEM_write_X509(file, m_certificate);
        std::fclose(file);
        m_context = SSL_CTX_new(TLS_server_method());
        if (!m_key || SSL_CTX_use_certificate(m_context, m_certificate) != 1 || SSL_CTX_use_PrivateKey(m_context, m_key) != 1)
            throw std::runtime_error("the test server's certificate could not be made");
    }

    void AcceptLoop() {
        for (;;) {
            const int client = accept(m_listen, nullptr, nullptr);
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                if (client >= 0) close(client);
                return;
            }
            if (client < 0) continue;
            m_connections.emplace_back([this, client] { Answer(client); });
        }
    }

    void Answer(int client) {
        // A client that connects and stays silent would otherwise block its thread, and with it
        // the destructor's join.
        timeval timeout{2, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        SSL* ssl = SSL_new(m_context);
        SSL_set_fd(ssl, client);
        if (SSL_accept(ssl) == 1) {
            std::string request;
            char buffer[1024];
            // The blank line ending the headers may arrive split over several reads, so the whole
            // text so far is searched.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
                const int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, size_t(n));
            }
            std::string path;
            // For "GET /a HTTP/1.1" the second space is at 6, so 6 - 4 = 2 characters from
            // position 4 give "/a". Other methods leave the path empty.
            if (request.starts_with("GET ")) path = request.substr(4, request.find(' ', 4) - 4);
            Reply reply{404, "not here", 0.0};
            {
                std::unique_lock lock(m_mutex);
                // Copied under the lock, so the answer can be sent without holding it. The wait
                // below also releases the mutex, so a slow reply does not hold up other
                // connections.
                if (auto found = m_replies.find(path); found != m_replies.end()) reply = found->second;
                if (reply.delaySeconds > 0.0)
                    m_wake.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds), [this] { return m_stopping; });
            }
            const std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                                     std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
            const std::string answer = head + reply.body;
            for (size_t sent = 0; sent < answer.size();) {
                const int n = SSL_write(ssl, answer.data() + sent, int(answer.size() - sent));
                if (n <= 0) break;
                sent += size_t(n);
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(client);
    }

    platform_test::TempFolder m_folder;
    EVP_PKEY* m_key = nullptr;
    X509* m_certificate = nullptr;
    SSL_CTX* m_context = nullptr;
    std::string m_certificateFile;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::string, Reply> m_replies;
    bool m_stopping = false;
};

}  // namespace gui_test
