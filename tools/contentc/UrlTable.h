#pragma once
// The web pages the game opens: content/text/urls names each page once, and
// the content build checks the list and writes the header the game's code
// reads (game/WebPages.h). A fault throws UrlError whose text names the file,
// the line and the rule broken, and nothing is written.

#include <stdexcept>
#include <string>
#include <vector>

namespace contentc
{

class UrlError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

struct WebPage
{
    std::string name;
    std::string address;
};

// Reads "name address" lines (';' starts a comment line, blank lines mean
// nothing): a name is a C++ identifier given once, an address an http or
// https address of printable ASCII without blanks or quotes, as a browser
// receives it whole, or the name of a page the game writes into its save
// area (lower-case letters, digits and '-', then ".html").
std::vector<WebPage> ReadWebPages(const std::string& text, const std::string& origin);

// The header of named addresses (webpages::leaderboardA).
std::string WebPagesHeader(const std::vector<WebPage>& pages);

} // namespace contentc
