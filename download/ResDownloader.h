#pragma once

#include "download/AbstractDownloader.h"

namespace orv {

// The framework's downloader.
class ResDownloader : public AbstractDownloader {
public:
    // The pooled downloader for url, created when there is none (then with
    // these arguments; a downloader already pooled keeps its own). It is not
    // started. Null, with an error, for an empty url.
    static std::shared_ptr<ResDownloader> Loader(const std::string& url, const std::string& md5,
                                                 const std::string& filePath,
                                                 const std::string& abUrl,
                                                 const std::string& progressKey);

protected:
    void Init(const std::string& url, const std::string& md5, const std::string& filePath,
              const std::string& abUrl, const std::string& progressKey) override;
    void DoDispose() override;

private:
    friend class AbstractDownloader;
    ResDownloader() : AbstractDownloader("ResDownloader") {}
};

}  // namespace orv
