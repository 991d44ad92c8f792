#include "RequestLog.h"

namespace devserver {

namespace {

constexpr const char* kField = "password";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Masks the form fields "password=..." (at the start or after "&"), up to the next "&".
std::string maskFormFields(const std::string& body) {
    const std::string key = std::string(kField) + "=";
    std::string out;
    std::size_t i = 0;
    while (i < body.size()) {
        const std::size_t end = body.find('&', i);
        const std::size_t stop = end == std::string::npos ? body.size() : end;
        if (body.compare(i, key.size(), key) == 0) {
            out += key;
            out += RequestLog::kMask;
        } else {
            out.append(body, i, stop - i);
        }
        if (end == std::string::npos) break;
        out += '&';
        i = end + 1;
    }
    return out;
}

// The end of the JSON value starting at `i`: after the closing quote of a string (past escapes), else at the
// next "," or "}" (or the body's end).
std::size_t valueEnd(const std::string& body, std::size_t i) {
    if (i < body.size() && body[i] == '"') {
        for (std::size_t j = i + 1; j < body.size(); ++j) {
            if (body[j] == '\\') {
                ++j;
            } else if (body[j] == '"') {
                return j + 1;
            }
        }
        return body.size();
    }
    std::size_t j = i;
    while (j < body.size() && body[j] != ',' && body[j] != '}') ++j;
    while (j > i && isSpace(body[j - 1])) --j;
    return j;
}

// Masks the values of the JSON members "password" : value.
std::string maskJsonMembers(const std::string& body) {
    const std::string key = std::string("\"") + kField + "\"";
    std::string out;
    std::size_t i = 0;
    while (i < body.size()) {
        const std::size_t at = body.find(key, i);
        if (at == std::string::npos) break;
        std::size_t j = at + key.size();
        while (j < body.size() && isSpace(body[j])) ++j;
        if (j >= body.size() || body[j] != ':') {
            // The word as a value, not a member name: kept, and the search goes on after it.
            out.append(body, i, at + key.size() - i);
            i = at + key.size();
            continue;
        }
        ++j;
        while (j < body.size() && isSpace(body[j])) ++j;
        out.append(body, i, j - i);
        const std::size_t end = valueEnd(body, j);
        out += j < body.size() && body[j] == '"' ? std::string("\"") + RequestLog::kMask + "\"" : RequestLog::kMask;
        i = end;
    }
    if (i < body.size()) out.append(body, i, std::string::npos);
    return out;
}

}  // namespace

std::string RequestLog::maskPasswords(const std::string& body) { return maskJsonMembers(maskFormFields(body)); }

std::string RequestLog::line(const std::string& method, const std::string& path, int status, const std::string& body) {
    std::string text = "[devserver] " + method + " " + path + " -> " + std::to_string(status);
    if (method == "POST" && !body.empty()) text += " " + maskPasswords(body).substr(0, kBodyLimit);
    return text;
}

}  // namespace devserver
