/*
 * Performs one HTTP or HTTPS request per call to HttpRequest::perform with a fresh easy handle.
 * The reply body is collected in memory up to maxReplyBytes, and any failure is sorted into a
 * step: init, connect, send, reply, or a reply that was too large. The handle and header list are
 * freed before the reply is returned.
 */
#include "HttpRequest.h"

#include <curl/curl.h>

namespace {

struct Sink {
    QByteArray* body;
    qint64 cap;
    bool overCap = false;
};

// For example, with cap 1000, a 900-byte body and a 200-byte chunk, 1100 > 1000, so overCap is set
// and 0 is returned.
size_t collect(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<Sink*>(target);
    const qint64 n = qint64(size * count);
    if (sink->body->size() + n > sink->cap) {
        sink->overCap = true;
        return 0; // libcurl ends the transfer at once
    }
    sink->body->append(data, qsizetype(n));
    return size * count;
}

// Held as a function-local static in perform(), so global init happens on the first request.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// Which step a libcurl error belongs to. A time-out counts against the step it cut short:
// connecting, sending the body or waiting for the reply.
HttpReply::Failure failureStep(CURLcode rc, CURL* curl, qsizetype bodySize) {
    // For a time-out, a zero connect time means no connection was made. Otherwise a body sent only
    // in part, such as 2000 of 5000 bytes, counts as Send, and anything later counts as Reply.
    switch (rc) {
    case CURLE_FAILED_INIT:
    case CURLE_OUT_OF_MEMORY:
        return HttpReply::Failure::Init;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
        return HttpReply::Failure::Connect;
    case CURLE_SEND_ERROR:
    case CURLE_READ_ERROR:
        return HttpReply::Failure::Send;
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connected = 0, sent = 0;
        curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
        curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &sent);
        if (connected <= 0) return HttpReply::Failure::Connect;
        if (sent < bodySize) return HttpReply::Failure::Send;
        return HttpReply::Failure::Reply;
    }
    default:
        return HttpReply::Failure::Reply;
    }
}

} // namespace

HttpReply HttpRequest::perform() const {
    static CurlGlobal global;
    HttpReply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.failure = HttpReply::Failure::Init;
        reply.error = QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT));
        return reply;
    }
    const QByteArray urlBytes = url.toUtf8();
    curl_slist* list = nullptr;
    for (const QByteArray& h : headers)
        list = curl_slist_append(list, h.constData());
    // Tested with isNull rather than isEmpty, so a set but empty body still sends a request body
    // of zero length. POSTFIELDS points into body, which stays alive through this const call.
    if (!body.isNull()) {
        // libcurl waits for "100 Continue" before a larger body; a small gateway never sends it.
        list = curl_slist_append(list, "Expect:");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    }
    // A custom method is set whenever a body is present, so a body sent with "GET" keeps that
    // method instead of libcurl's POST.
    if (!body.isNull() || method != "GET") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    if (list) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    if (!userAgent.isEmpty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.constData());
    // A negative maxReplyBytes becomes 0, which means any reply body at all counts as too large.
    Sink sink{&reply.body, qMax<qint64>(0, maxReplyBytes)};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(sink.cap));
    // The same limit bounds both the connect phase and the whole request.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed only when maxRedirects > 0, and only to http or https.
    if (maxRedirects > 0) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(maxRedirects));
    }
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // Too large is checked first and the partial body is dropped. A completed request with a
    // status outside 2xx keeps its body but is marked as a Reply failure.
    if (sink.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
        reply.failure = HttpReply::Failure::TooLarge;
        reply.error = QStringLiteral("reply larger than %1 bytes").arg(sink.cap);
        reply.body.clear();
    } else if (rc != CURLE_OK) {
        reply.failure = failureStep(rc, curl, body.size());
        reply.error = QString::fromLatin1(curl_easy_strerror(rc));
    } else if (reply.status < 200 || reply.status >= 300) {
        reply.failure = HttpReply::Failure::Reply;
        reply.error = QStringLiteral("HTTP %1").arg(reply.status);
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}
