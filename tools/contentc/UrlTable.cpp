/*
 * Turns a list of named web pages into checked records, and those into the text of a C++ header.
 * ReadWebPages works line by line and throws through Fail at the first fault, so a returned list
 * has passed each check. WebPagesHeader then copies names and addresses into string literals
 * without escaping, which holds only because the reading step refused the characters that would
 * break them.
 */
#include "tools/contentc/UrlTable.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string_view>

namespace contentc
{
namespace
{

[[noreturn]] void Fail(const std::string& origin, int lineNumber, const std::string& problem)
{
    throw UrlError(origin + ":" + std::to_string(lineNumber) + ": " + problem);
}

bool IsIdentifier(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool IsWebAddress(const std::string& address)
{
    const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
    const size_t scheme = address.find("//") + 2;
    return web && address.size() > scheme &&
           std::all_of(address.begin(), address.end(),
                       [](char c) { return c > 32 && c <= 126 && c != '"' && c != '\\'; });
}

// A page the game writes into its save area: a plain ".html" file name of
// lower-case letters, digits and '-' (not first), which the runner opens as a
// saved file.
bool IsSavedPage(const std::string& address)
{
    constexpr std::string_view kSuffix = ".html";
    // The bare suffix is refused by the size test, which also makes address[0] valid to read.
    if (address.size() <= kSuffix.size() || !address.ends_with(kSuffix) || address[0] == '-') return false;
    return std::all_of(address.begin(), address.end() - ptrdiff_t(kSuffix.size()),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

} // namespace

std::vector<WebPage> ReadWebPages(const std::string& text, const std::string& origin)
{
    std::vector<WebPage> pages;
    std::set<std::string> names;
    std::istringstream input(text);
    std::string line;
    for (int lineNumber = 1; std::getline(input, line); ++lineNumber)
    {
        std::istringstream words(line);
        std::string name, address, extra;
        // A ';' marks a comment only at the start of the first word; standing alone after the
        // address it is a third word and a fault.
        if (!(words >> name) || name[0] == ';') continue;
        if (!(words >> address) || (words >> extra))
            Fail(origin, lineNumber, "expected a page name and one address");
        if (!IsIdentifier(name)) Fail(origin, lineNumber, "\"" + name + "\" is not a page name");
        if (!IsWebAddress(address) && !IsSavedPage(address))
            Fail(origin, lineNumber, "\"" + address + "\" is not an http or https address or a saved page");
        if (!names.insert(name).second) Fail(origin, lineNumber, name + " is given twice");
        pages.push_back({name, address});
    }
    return pages;
}

std::string WebPagesHeader(const std::vector<WebPage>& pages)
{
    std::ostringstream out;
    out << "#pragma once\n// Written by qb_contentc from content/text/urls: the pages the game opens.\n\n"
           "namespace webpages\n{\n\n";
    for (const WebPage& page : pages)
        out << "inline constexpr const char* " << page.name << " = \"" << page.address << "\";\n";
    out << "\n} // namespace webpages\n";
    return out.str();
}

} // namespace contentc
