/*
 * Serves the sample news over HTTP: lists and title searches as JSON, plus pictures and article
 * pages. The constructor ties each route to a method. Both list routes pick entries from the
 * catalog and share one method that writes the reply, while pictures are read from the data folder
 * on each request. Links are built from the address the client used, or else from the bound one,
 * so bind must come before run. The request methods are const and leave the catalog unchanged, so
 * they can run on several server threads without a lock.
 */
#include "NewsServer.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Strings.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <regex>

namespace {

constexpr const char* jsonType = "application/json; charset=utf-8";
constexpr const char* newsPath = "/brasknews/get_news.php";
constexpr const char* searchPath = "/brasknews/search_news.php";
constexpr const char* picturePrefix = "/brasknews/img/";
constexpr const char* articlePrefix = "/brasknews/article/";
// Used when a list request has no "num"; a "num" that is present is passed on as given.
constexpr int defaultCount = 25;

// Goes through the text once, character by character, so the ampersands it adds are not escaped
// again. Double quotes are included because articleHtml also puts escaped text inside quoted
// attributes.
std::string htmlEscaped(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Only plain picture names in the picture folder are served: no folders, no hidden files.
std::optional<std::string> pictureType(const std::string& name)
{
    // Compiled once and kept for later calls. The first character may not be a dot and a slash is
    // not allowed anywhere. The extension must be in lower case: "a.b.png" passes, while ".a.png"
    // and "a.PNG" do not.
    static const std::regex safeName("[A-Za-z0-9_-][A-Za-z0-9_.-]*\\.(png|jpg|jpeg|gif)");
    std::smatch match;
    // The length is tested first, so the expression never runs on a very long name.
    if (name.size() > 128 || !std::regex_match(name, match, safeName))
        return std::nullopt;
    std::string extension = match[1];
    // What remains after png and gif is jpg or jpeg, and both share one type.
    return extension == "png" ? "image/png" : extension == "gif" ? "image/gif" : "image/jpeg";
}

// The sample data marks "no big picture" with "" or "null"; replies pass either on unchanged.
bool hasBigPicture(const NewsEntry& entry)
{
    return !entry.imgBig.empty() && entry.imgBig != "null";
}

// Turns each file name in a bar-separated list into a full URL. An empty part gets no URL but
// keeps its bar, so "a.jpg||c.jpg" still has three places and the later pictures keep their
// positions.
std::string pictureUrls(const std::string& names, const std::string& base)
{
    std::string urls;
    std::vector<std::string> parts = fnd::componentsSeparatedBy(names, "|");
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            urls += '|';
        if (!parts[i].empty())
            urls += base + picturePrefix + parts[i];
    }
    return urls;
}

// The link has to fit the article route set in the constructor, which accepts ids of 1 to 12
// digits. The texts are not HTML-escaped here, since the JSON writer does the escaping that JSON
// needs.
nlohmann::json itemJson(const NewsEntry& entry, const std::string& base)
{
    return {
        { "title", entry.title },
        { "type", entry.type },
        { "link", base + articlePrefix + entry.id + ".html" },
        { "article", entry.article },
        { "in_time", entry.inTime },
        { "img", pictureUrls(entry.img, base) },
        { "img_big", hasBigPicture(entry) ? base + picturePrefix + entry.imgBig : entry.imgBig },
        { "column_id", entry.columnId },
    };
}

// Builds the page in one of two layouts, followed by the body paragraphs. Every value from the
// catalog goes through htmlEscaped before it enters the markup.
std::string articleHtml(const NewsEntry& entry, const std::string& base)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>" + htmlEscaped(entry.title) + "</title><style>"
        "body{font-family:sans-serif;margin:16px;line-height:1.7;color:#222}"
        "h1{font-size:20px;color:#1054a8}.time{color:#888;font-size:13px}"
        "img{width:100%;margin:8px 0}.caption{color:#666;font-size:13px;text-align:center}"
        "</style></head><body>\n<h1>" + htmlEscaped(entry.title) + "</h1>\n<p class=\"time\">" +
        htmlEscaped(entry.inTime) + "</p>\n";
    std::vector<std::string> pictures = fnd::componentsSeparatedBy(entry.img, "|");
    std::vector<std::string> captions = fnd::componentsSeparatedBy(entry.article, "|");
    // For type "3" the article text is a bar-separated list of captions, matched to the pictures
    // by position. With three pictures and two captions the third picture stands alone; captions
    // beyond the last picture are dropped.
    if (entry.type == "3") {
        for (size_t i = 0; i < pictures.size(); ++i) {
            html += "<img src=\"" + htmlEscaped(base + picturePrefix + pictures[i]) + "\" alt=\"\">\n";
            if (i < captions.size())
                html += "<p class=\"caption\">" + htmlEscaped(captions[i]) + "</p>\n";
        }
    } else {
        // Prefers the big picture and falls back to the list picture. With neither, the page
        // starts with the text.
        std::string lead = hasBigPicture(entry) ? entry.imgBig : entry.img;
        if (!lead.empty())
            html += "<img src=\"" + htmlEscaped(base + picturePrefix + lead) + "\" alt=\"\">\n";
        html += "<p><strong>" + htmlEscaped(entry.article) + "</strong></p>\n";
    }
    for (const std::string& paragraph : entry.body)
        html += "<p>" + htmlEscaped(paragraph) + "</p>\n";
    return html + "</body></html>\n";
}

} // namespace

// The handlers capture this object's address, so it must stay in place for as long as the server
// can call them.
NewsServer::NewsServer(NewsCatalog catalog, std::string dataFolder)
    : _catalog(std::move(catalog))
    , _dataFolder(std::move(dataFolder))
    , _server(std::make_unique<httplib::Server>())
{
    _server->Post(newsPath, [this](const auto& request, auto& response) { getNews(request, response); });
    _server->Post(searchPath, [this](const auto& request, auto& response) { searchNews(request, response); });
    // The group takes one path segment without a slash, and picture() then checks the name more
    // closely.
    _server->Get("/brasknews/img/([^/]+)", [this](const auto& request, auto& response) { picture(request, response); });
    // Other ids do not match the route, so they never reach articlePage.
    _server->Get("/brasknews/article/([0-9]{1,12})\\.html",
        [this](const auto& request, auto& response) { articlePage(request, response); });
    _server->set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::cout << request.method << ' ' << request.path << ' ' << response.status << std::endl;
    });
}

// Defined here because unique_ptr needs the complete httplib::Server type to delete it.
NewsServer::~NewsServer() = default;

// Port 0 lets the system choose a free port, and the result is the port really in use or -1 on
// failure. Host and port are kept because base() falls back on them.
int NewsServer::bind(const std::string& host, int port)
{
    _host = host;
    _port = port == 0 ? _server->bind_to_any_port(host) : (_server->bind_to_port(host, port) ? port : -1);
    return _port;
}

bool NewsServer::run()
{
    // Blocks while the server is serving, and needs a successful bind first.
    return _server->listen_after_bind();
}

void NewsServer::stop()
{
    // Makes a blocked run() return, so it has to be called from another thread or a handler.
    _server->stop();
}

void NewsServer::getNews(const httplib::Request& request, httplib::Response& response) const
{
    // Without a "type" the category is -1, which the catalog does not know, so the client gets an
    // empty list and not an error.
    int category = request.has_param("type") ? fnd::intValue(request.get_param_value("type")) : -1;
    long count = request.has_param("num") ? fnd::intValue(request.get_param_value("num")) : defaultCount;
    sendItems(_catalog.first(category, count), request, response);
}

void NewsServer::searchNews(const httplib::Request& request, httplib::Response& response) const
{
    // A missing "content" reads as an empty string, for which the search finds nothing.
    sendItems(_catalog.search(request.get_param_value("content")), request, response);
}

void NewsServer::sendItems(const std::vector<const NewsEntry*>& entries, const httplib::Request& request,
    httplib::Response& response) const
{
    // Worked out once for the reply, so all its links share one address.
    std::string address = base(request);
    nlohmann::json items = nlohmann::json::array();
    for (const NewsEntry* entry : entries)
        items.push_back(itemJson(*entry, address));
    nlohmann::json reply = { { "data", std::move(items) } };
    // By default dump throws on text that is not valid UTF-8. The replace handler puts a
    // replacement character there, so one bad entry cannot spoil the whole reply. The -1 keeps the
    // output on one line.
    response.set_content(reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), jsonType);
}

void NewsServer::picture(const httplib::Request& request, httplib::Response& response) const
{
    std::string name = request.matches[1];
    std::optional<std::string> type = pictureType(name);
    // The file is read only if the name was accepted. A refused name and an unreadable file both
    // leave this empty and give the same 404.
    std::optional<std::string> bytes = type ? fnd::readFileBytes(_dataFolder + "/img/" + name) : std::nullopt;
    if (!bytes) {
        response.status = 404;
        return;
    }
    response.set_content(*bytes, *type);
}

void NewsServer::articlePage(const httplib::Request& request, httplib::Response& response) const
{
    // The id is the digits caught by the route. The entry belongs to the catalog and is only
    // borrowed here.
    const NewsEntry* entry = _catalog.find(request.matches[1]);
    if (!entry) {
        response.status = 404;
        return;
    }
    response.set_content(articleHtml(*entry, base(request)), "text/html; charset=utf-8");
}

// Links point back at the address the client used, so any port and host name work; a Host
// header that is not a plain host[:port] falls back to the bound address.
std::string NewsServer::base(const httplib::Request& request) const
{
    std::string host = request.get_header_value("Host");
    // Colons and brackets are allowed for ports and IPv6 addresses such as [::1]:8080. The
    // character is taken as unsigned because isalnum is undefined for negative values. A missing
    // header reads as empty and so is not plain.
    bool plain = !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    if (!plain)
        host = _host + ':' + std::to_string(_port);
    return "http://" + host;
}
