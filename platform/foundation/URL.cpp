/*
 * Splits a URL text into scheme, host, port, path, query and fragment, and converts between file
 * paths and URLs. fromString() checks the characters first, then cuts pieces off a shrinking view:
 * fragment and query from the back, scheme and authority from the front, with the remainder as the
 * path. The pieces keep their percent escapes; filePath() is where the path gets decoded.
 */
#include "platform/foundation/URL.h"

#include <cctype>
#include <string>

namespace Foundation {

namespace {

bool isURLCharacter(unsigned char c)
{
    if (std::isalnum(c))
        return true;
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=%";
    return allowed.find(static_cast<char>(c)) != std::string_view::npos;
}

// Each '%' must be followed by two hex digits, and a second '#' is refused: the first and last
// positions are equal when there is one '#' or none.
bool hasValidCharacters(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (!isURLCharacter(c))
            return false;
        if (c == '%'
            && (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                || !std::isxdigit(static_cast<unsigned char>(text[i + 2]))))
            return false;
    }
    return text.find('#') == text.rfind('#');
}

std::string percentDecoded(std::string_view text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

} // namespace

std::optional<URL> URL::fromString(std::string_view text)
{
    if (text.empty() || !hasValidCharacters(text))
        return std::nullopt;
    URL url;
    url.m_text = std::string(text);
    std::string_view rest = text;

    // The fragment goes first because a '?' behind the '#' belongs to it. Removing the query next
    // keeps its colons and slashes from being read as a scheme or an authority.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.m_fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        url.m_query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    auto colon = rest.find(':');
    // A scheme starts with a letter and holds only letters, digits, '+', '-' and '.'. Otherwise
    // the colon stays in the text and no scheme is set. The stored scheme is lowercase, while
    // m_text keeps the original spelling.
    if (colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        auto candidate = rest.substr(0, colon);
        bool isScheme = true;
        for (char c : candidate)
            isScheme = isScheme
                && (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
        if (isScheme) {
            url.m_scheme = std::string(candidate);
            for (auto& c : url.m_scheme)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            rest = rest.substr(colon + 1);
        }
    }
    // Without "//" there is no authority: in "mailto:a@b" all that follows the colon becomes the
    // path.
    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        auto slash = rest.find('/');
        auto authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        // User information before the last '@' is not kept in the host, though it remains in
        // m_text.
        if (auto at = authority.rfind('@'); at != std::string_view::npos)
            authority = authority.substr(at + 1);
        // An IPv6 literal is bracketed because its colons would read as the port's.
        std::string_view portText;
        bool hasPort = false;
        // "[::1]:8080" gives host "::1", stored without brackets, and port text "8080". Only a
        // port may follow the closing bracket.
        if (authority.substr(0, 1) == "[") {
            auto close = authority.find(']');
            if (close == std::string_view::npos)
                return std::nullopt;
            auto after = authority.substr(close + 1);
            if (!after.empty() && after[0] != ':')
                return std::nullopt;
            hasPort = !after.empty();
            portText = hasPort ? after.substr(1) : std::string_view();
            authority = authority.substr(1, close - 1);
        } else if (auto portColon = authority.rfind(':'); portColon != std::string_view::npos) {
            hasPort = true;
            portText = authority.substr(portColon + 1);
            authority = authority.substr(0, portColon);
        }
        if (hasPort && !portText.empty()) {
            int port = 0;
            for (char c : portText) {
                if (!std::isdigit(static_cast<unsigned char>(c)) || port > 65535)
                    return std::nullopt;
                port = port * 10 + (c - '0');
            }
            url.m_port = port;
        }
        url.m_host = std::string(authority);
    }
    url.m_path = std::string(rest);
    return url;
}

URL URL::fileURL(const std::filesystem::path& path)
{
    URL url;
    url.m_scheme = "file";
    // A relative path is resolved against the current directory, so the URL does not depend on it
    // later.
    url.m_path = std::filesystem::absolute(path).string();
    url.m_text = "file://" + url.m_path;
    return url;
}

std::filesystem::path URL::filePath() const
{
    return percentDecoded(m_path);
}

} // namespace Foundation
