// http_requests.cpp: the HTTP client's requests as callers ask for them, the same on every target;
// each transport (libcurl in http_client.cpp, the browser's fetch in web/) starts them.
#include <utility>

#include "engine/log.h"
#include "platform/http_client.h"

namespace platform {

bool HttpClient::Get(const std::string& url, BodyHandler onSuccess)
{
    return Start("GET", url, {}, std::move(onSuccess));
}

bool HttpClient::GetBeyondTheScreen(const std::string& url, BodyHandler onSuccess)
{
    return Start("GET", url, {}, std::move(onSuccess), {}, true);
}

bool HttpClient::Put(const std::string& url, std::string body, const std::vector<Header>& extraHeaders)
{
    return Start("PUT", url, std::move(body), {}, extraHeaders);
}

void HttpClient::Report(const std::string& line) const
{
    if (log) log->Line(line);
}

}  // namespace platform
