#pragma once

#include "NewsCatalog.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}

// The sample news server: the list and search requests, pictures and article pages.
class NewsServer {
public:
    NewsServer(NewsCatalog catalog, std::string dataFolder);
    ~NewsServer();

    // Binds host:port (port 0: any free port). Returns the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); false when serving could not start.
    bool run();
    void stop();

private:
    void getNews(const httplib::Request& request, httplib::Response& response) const;
    void searchNews(const httplib::Request& request, httplib::Response& response) const;
    void picture(const httplib::Request& request, httplib::Response& response) const;
    void articlePage(const httplib::Request& request, httplib::Response& response) const;
    void sendItems(const std::vector<const NewsEntry*>& entries, const httplib::Request& request,
        httplib::Response& response) const;
    std::string base(const httplib::Request& request) const;

    NewsCatalog _catalog;
    std::string _dataFolder;
    std::string _host { "127.0.0.1" };
    int _port { 0 };
    std::unique_ptr<httplib::Server> _server;
};
