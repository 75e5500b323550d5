#pragma once
// Small isometric TMX documents written on the fly for the map tests.

#include <string>

namespace maptest {

/// An isometric map of n x n tiles of 64 x 32 with a filled "base" layer
/// and the given object groups (XML of <objectgroup> elements).
inline std::string isoTmx(int n, const std::string& groups, const std::string& orientation = "isometric") {
    std::string data;
    for (int i = 0; i < n * n; ++i) data += (i ? "," : "") + std::string("1");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"" + orientation +
           "\" renderorder=\"right-down\" width=\"" + std::to_string(n) + "\" height=\"" + std::to_string(n) +
           "\" tilewidth=\"64\" tileheight=\"32\">\n <layer id=\"1\" name=\"base\" width=\"" +
           std::to_string(n) + "\" height=\"" + std::to_string(n) + "\">\n  <data encoding=\"csv\">" + data +
           "</data>\n </layer>\n" + groups + "</map>\n";
}

/// One <objectgroup> around the given objects.
inline std::string group(const std::string& name, const std::string& objects) {
    return " <objectgroup name=\"" + name + "\">\n" + objects + " </objectgroup>\n";
}

}  // namespace maptest
