#pragma once

// A URL reference as the platform accepts it: text made only of characters a URL may contain, split
// into its components. File URLs name local paths.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

class URL {
public:
    // nullopt when the text does not form a URL (empty, a space, a bad percent escape, ...).
    static std::optional<URL> fromString(std::string_view);
    static URL fileURL(const std::filesystem::path&);

    const std::string& absoluteString() const { return m_text; }
    const std::string& scheme() const { return m_scheme; }
    const std::string& host() const { return m_host; }
    std::optional<int> port() const { return m_port; }
    const std::string& path() const { return m_path; }
    const std::string& query() const { return m_query; }
    const std::string& fragment() const { return m_fragment; }

    bool isFileURL() const { return m_scheme == "file"; }
    std::filesystem::path filePath() const;

    bool operator==(const URL& other) const { return m_text == other.m_text; }

private:
    std::string m_text;
    std::string m_scheme;
    std::string m_host;
    std::optional<int> m_port;
    std::string m_path;
    std::string m_query;
    std::string m_fragment;
};

} // namespace Foundation
