/*
 * Connects this class to the shared downloader pool: Loader hands its own type to AutoNew, and the
 * two overrides forward to the base unchanged.
 */
#include "download/ResDownloader.h"

namespace orv {

std::shared_ptr<ResDownloader> ResDownloader::Loader(const std::string& url, const std::string& md5,
                                                     const std::string& filePath,
                                                     const std::string& abUrl,
                                                     const std::string& progressKey) {
    // The template argument both selects the URL map and justifies AutoNew's static cast of a
    // pooled entry.
    return AutoNew<ResDownloader>(url, md5, filePath, abUrl, progressKey);
}

void ResDownloader::Init(const std::string& url, const std::string& md5,
                         const std::string& filePath, const std::string& abUrl,
                         const std::string& progressKey) {
    AbstractDownloader::Init(url, md5, filePath, abUrl, progressKey);
}

void ResDownloader::DoDispose() {
    AbstractDownloader::DoDispose();
}

}  // namespace orv
