// PictureServer: a real HTTP service on 127.0.0.1 that serves one small PNG picture under a path, named as the
// application asks for it (its name, "@2x"/"@3x" by the screen scale, ".png"), answers 404 for any other name and
// records every name asked for; and, for the records that fetch pictures from the synchronisation server, a copy of
// the bundle whose server list names this service as that server, found reachable.
//
//     PictureServer server("/photo/items/", "A1");
//     server.becomeSynchronisationServer("-item-servers");
//     ... server.askedSoFar() == {"A1" + PictureServer::suffix() + ".png"}
//
// Threads: the service answers on its own thread; the names are read under a lock. The destructor waits for the
// download queue, stops the service and makes the connection checker find no reachable server again.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/ServersPlist.h"
#include "TestContainer.h"
#include "ns/Bundle.h"
#include "ns/OperationQueue.h"
#include "ui/Image.h"

namespace apptest {

class PictureServer {
public:
    PictureServer(const std::string& pathPrefix, const std::string& servedName) {
        served = ui::Image::fromPixels(3, 3, 1, std::vector<std::uint32_t>(9, 0xFF405060u));
        const ns::Data png = served->pngRepresentation();
        const std::string body(png.begin(), png.end());
        const std::string wanted = servedName + suffix() + ".png";
        m_http.Get(pathPrefix + "(.+)", [this, body, wanted](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            m_asked.push_back(request.matches[1]);
            if (request.matches[1] == wanted)
                response.set_content(body, "image/png");
            else
                response.status = 404;
        });
        port = m_http.bind_to_any_port("127.0.0.1");
        if (port > 0) m_listener = std::thread([this] { m_http.listen_after_bind(); });
    }

    ~PictureServer() {
        auto queue = Globals::sharedSingletonInstance()->downloadOperationQueue();
        queue->setSuspended(false);
        queue->waitUntilAllOperationsAreFinished();
        m_http.stop();
        if (m_listener.joinable()) m_listener.join();
        // The connection checker is shared by the process: later tests find no reachable server, as at start.
        CheckConnection::sharedCheckConnection()->applyLastUrlIndex(kNoUrlIndex, std::nullopt, JSON_URL_SYNCHRO);
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port); }

    // A bundle copy (named by the suffix) whose server list names this service as the synchronisation server,
    // selected and found reachable. (A bundle's information list is read once: the company goes into a new copy.)
    void becomeSynchronisationServer(const std::string& bundleSuffix) {
        const std::string bundle = ns::Bundle::main()->bundlePath() + bundleSuffix;
        std::filesystem::copy(ns::Bundle::main()->bundlePath(), bundle, std::filesystem::copy_options::recursive);
        ns::Value info = ns::Bundle::main()->infoDictionary();
        info.set("CompanyIdentifier", "TESTCO");
        testsupport::writePlist(bundle + "/Info.plist", info);
        ns::Value urlTypes{ns::Dictionary()};
        urlTypes.set(JSON_URL_SYNCHRO, ns::Value{{"url1", ns::Value(address())}});
        testsupport::writePlist(bundle + "/Servers.plist",
                                ns::Value{{"TESTCO", ns::Value{{"DefaultServer", ns::Value{{"Orvan_V3", urlTypes}}}}}});
        ns::Bundle::setMainBundlePath(bundle);
        ServersPlist::applySelectedServer("DefaultServer");
        AuthenticationClass::resetUrls();
        CheckConnection::sharedCheckConnection()->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO);
    }

    // The file-name suffix of the screen scale: "", "@2x" or "@3x".
    static std::string suffix() {
        const double scale = ui::Image::mainScreenScale();
        return scale == 2 ? "@2x" : scale == 3 ? "@3x" : "";
    }

    std::vector<std::string> askedSoFar() {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }

    int port{0};
    std::shared_ptr<ui::Image> served;

private:
    httplib::Server m_http;
    std::thread m_listener;
    std::mutex m_mutex;
    std::vector<std::string> m_asked;
};

}  // namespace apptest
