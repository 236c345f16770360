#include "platform/http/CurlHttpTransport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace tarnwick::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

Error httpError(long code, std::string message)
{
    return Error{std::string(HttpStatus::domain), code, std::move(message)};
}

struct CurlUrlDeleter
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlFree
{
    void operator()(char* text) const { curl_free(text); }
};

// The one transfer's state, touched only by libcurl's callbacks on the calling thread.
struct Transfer
{
    const HttpRequest& request;
    CURL* easy = nullptr;
    SteadyClock::time_point lastActivity;
    curl_off_t lastDownloaded = 0;
    curl_off_t lastUploaded = 0;
    std::optional<std::uint64_t> announcedLength; // of the head being read
    bool sawFinalHead = false;
    std::string body;
    bool truncated = false;
    std::optional<Error> failure; // recorded by a callback that stopped the transfer
};

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

Error tooLarge()
{
    return httpError(HttpStatus::bodyTooLarge, "The response was larger than allowed");
}

// Called once per header line, the status line and the empty line that ends a head included;
// proxy CONNECT heads are suppressed.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    transfer.lastActivity = SteadyClock::now();
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        transfer.announcedLength.reset();
        return length;
    }
    const std::string_view content = trimmed(line);
    if (content.empty()) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200) // an interim 1xx head; the real one follows
            return length;
        transfer.sawFinalHead = true;
        if (transfer.request.bodyCap == HttpRequest::BodyCap::fail && transfer.announcedLength &&
            *transfer.announcedLength > transfer.request.maximumBodyBytes) {
            transfer.failure = tooLarge();
            return 0;
        }
        return length;
    }
    const auto colon = content.find(':');
    if (colon != std::string_view::npos && equalsIgnoringCase(content.substr(0, colon), "content-length")) {
        const std::string_view digits = trimmed(content.substr(colon + 1));
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty())
            transfer.announcedLength = value;
        else if (error == std::errc::result_out_of_range)
            transfer.announcedLength = UINT64_MAX;
    }
    return length;
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    transfer.lastActivity = SteadyClock::now();
    const std::uint64_t room = transfer.request.maximumBodyBytes -
                               std::min<std::uint64_t>(transfer.body.size(), transfer.request.maximumBodyBytes);
    if (length <= room) {
        transfer.body.append(data, length);
        return length;
    }
    if (transfer.request.bodyCap == HttpRequest::BodyCap::keepPrefix) {
        transfer.body.append(data, static_cast<size_t>(room));
        transfer.truncated = true;
    } else {
        transfer.failure = tooLarge();
    }
    return 0; // anything but `length` ends the transfer
}

int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (downloaded != transfer.lastDownloaded || uploaded != transfer.lastUploaded) {
        transfer.lastDownloaded = downloaded;
        transfer.lastUploaded = uploaded;
        transfer.lastActivity = SteadyClock::now();
    }
    return 0;
}

Error fromCurlCode(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return httpError(HttpStatus::transportFailed, "The server could not be found.");
    case CURLE_COULDNT_CONNECT:
        return httpError(HttpStatus::transportFailed, "Could not connect to the server.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return httpError(HttpStatus::transportFailed, "A secure connection to the server could not be made.");
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // a reply without an HTTP status line (HTTP/0.9 is refused)
        return httpError(HttpStatus::invalidResponse, "The server's reply was not an HTTP response.");
    case CURLE_OPERATION_TIMEDOUT:
        return httpError(HttpStatus::timedOutIdle, "The request timed out.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
        return httpError(HttpStatus::transportFailed, "The network connection was lost.");
    default:
        return httpError(HttpStatus::transportFailed,
                         std::string("The request failed (") + curl_easy_strerror(code) + ").");
    }
}

bool hasLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

void initializeHttpTransport()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::signal(SIGPIPE, SIG_IGN);
    });
}

CurlHttpTransport::CurlHttpTransport(Options options) : m_options(options)
{
    initializeHttpTransport();
}

Result<HttpResponse> CurlHttpTransport::send(const HttpRequest& request)
{
    const auto start = SteadyClock::now();

    // Parsed once by libcurl's own parser and handed to the transfer as it is, so what is checked
    // here is what is requested.
    std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
    if (!url)
        return httpError(HttpStatus::transportFailed, "The request could not be prepared.");
    if (request.url.find('\0') != std::string::npos || curl_url_set(url.get(), CURLUPART_URL, request.url.c_str(), 0))
        return httpError(HttpStatus::invalidRequest, "The address is not a valid URL.");
    const auto part = [&](CURLUPart which) {
        char* text = nullptr;
        curl_url_get(url.get(), which, &text, 0);
        return std::unique_ptr<char, CurlFree>(text);
    };
    const auto scheme = part(CURLUPART_SCHEME);
    const auto host = part(CURLUPART_HOST);
    const std::string_view schemeText = scheme ? scheme.get() : "";
    const bool loopbackHttp =
        m_options.allowLoopbackHttp && schemeText == "http" && host && std::string_view(host.get()) == "127.0.0.1";
    if (schemeText != "https" && !loopbackHttp)
        return httpError(HttpStatus::invalidRequest, "Only https addresses are allowed.");

    const bool post = request.method == "POST";
    if ((!post && request.method != "GET") || (!post && request.body))
        return httpError(HttpStatus::invalidRequest, "Only GET, and POST with an optional body, are supported.");
    static const std::string noBody;

    std::unique_ptr<curl_slist, ListDeleter> headers;
    const auto addHeader = [&](const std::string& line) {
        curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
        if (!extended)
            return false;
        headers.release();
        headers.reset(extended);
        return true;
    };
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || name.find(':') != std::string::npos || hasLineBreakOrNul(name) || hasLineBreakOrNul(value))
            return httpError(HttpStatus::invalidRequest, "A request header is malformed.");
        // "Name;" is libcurl's way of sending a header with an empty value.
        if (!addHeader(value.empty() ? name + ";" : name + ": " + value))
            return httpError(HttpStatus::transportFailed, "The request could not be prepared.");
    }
    if (!addHeader("Expect:")) // no 100-continue round trip for small bodies
        return httpError(HttpStatus::transportFailed, "The request could not be prepared.");

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        return httpError(HttpStatus::transportFailed, "The request could not be prepared.");

    Transfer transfer{request};
    transfer.easy = easy.get();
    transfer.lastActivity = start;

    CURL* handle = easy.get();
    const char* protocols = loopbackHttp ? "http" : "https";
    curl_easy_setopt(handle, CURLOPT_CURLU, url.get());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // An abandoned name lookup is left to finish on its own instead of being waited for.
    curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (loopbackHttp)
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    if (post) {
        const std::string& body = request.body ? *request.body : noBody;
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

    if (curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
        return httpError(HttpStatus::transportFailed, "The request could not be prepared.");
    struct Detach
    {
        CURLM* multi;
        CURL* easy;
        ~Detach() { curl_multi_remove_handle(multi, easy); }
    } detach{multi.get(), handle};

    // The wait loop: libcurl never blocks here, so the two time limits hold to the millisecond.
    const auto deadline = start + request.deadline;
    std::optional<CURLcode> finished;
    while (!finished) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            return httpError(HttpStatus::transportFailed, "The request failed.");
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
                finished = message->data.result;
        }
        if (finished)
            break;
        const auto now = SteadyClock::now();
        if (now >= deadline)
            return httpError(HttpStatus::deadlineExceeded, "The request did not finish in time.");
        const auto idleEnd = transfer.lastActivity + request.idleTimeout;
        if (now >= idleEnd)
            return httpError(HttpStatus::timedOutIdle, "The request timed out.");
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::min(deadline, idleEnd) - now);
        curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(std::clamp<long long>(wait.count(), 1, 1000)),
                        nullptr);
    }

    if (transfer.failure)
        return *transfer.failure;
    if (*finished != CURLE_OK && !(*finished == CURLE_WRITE_ERROR && transfer.truncated))
        return fromCurlCode(*finished);
    if (!transfer.sawFinalHead)
        return httpError(HttpStatus::invalidResponse, "The server's reply was not an HTTP response.");
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return HttpResponse{status, std::move(transfer.body), transfer.truncated};
}

} // namespace tarnwick::platform
