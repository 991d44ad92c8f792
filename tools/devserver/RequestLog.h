// RequestLog: the text the development web service writes for a request when it runs with --verbose. Request
// bodies may carry the identity provider's passwords (the form field "password" of a token grant, the JSON member
// "password" of an authentication); the logged body shows those values as "***" and keeps the rest of it.
//
//     ns::NSLog(RequestLog::line(req.method, req.path, res.status, req.body));
//     RequestLog::maskPasswords("grant_type=password&password=s3cret")   // "grant_type=password&password=***"
//
// Pure functions of their arguments; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace devserver {

class RequestLog {
public:
    // The most characters of a body a line shows.
    static constexpr std::size_t kBodyLimit = 500;
    static constexpr const char* kMask = "***";

    // "[devserver] POST /path -> 200 body" (the body, masked and cut to kBodyLimit, only for a non-empty POST).
    static std::string line(const std::string& method, const std::string& path, int status, const std::string& body);

    // The body with the value of every form field named "password" and of every JSON member "password" (a string,
    // escapes and all, or any other value up to its end) replaced by kMask. A JSON string left open runs to the
    // end of the body, which is then masked whole from the value on.
    static std::string maskPasswords(const std::string& body);
};

}  // namespace devserver
