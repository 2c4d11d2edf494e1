// The resource facade's downloads and lazy-download queries for scripts
// (the loads are in ResManagerBindings.cpp). Bodies are Lua strings.

#include <optional>
#include <string>

#include "res/ResManager.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Adds the download functions to the class that BindResManager also registers. Most entries only
// move the script's callbacks into the matching ResManager call; DownloadBytes also converts its
// result, since scripts receive the body as a string.
void BindResManagerDownloads(bind::Registry& registry) {
    using S = const std::string&;
    // The name must stay the same as in BindResManager, because scripts reach both sets of
    // functions through the one ResManager table.
    registry.StaticClass("ResManager", "Asset loads by asset path.")
        .Static(
            "DownloadRes",
            [](S url, S md5, S filePath, DownloadDelegate callback,
               DownloadProgressDelegate progress) {
                ResManager::DownloadRes(url, md5, filePath, std::move(callback),
                                        std::move(progress));
            },
            "Downloads to the data resource root + filePath, checked against md5; "
            "function(status, url), function(status, progress).")
        .Static(
            "DownloadFile",
            [](S url, S md5, S filePath, DownloadDelegate callback,
               DownloadProgressDelegate progress) {
                // Takes the same arguments as DownloadRes but builds the target path from a
                // different base.
                ResManager::DownloadFile(url, md5, filePath, std::move(callback),
                                         std::move(progress));
            },
            "Downloads to the data directory + \"/\" + filePath, checked against md5.")
        .Static(
            "DownloadBytes",
            [](S url, const bind::LuaFunction& callback, DownloadProgressDelegate progress) {
                // Stays empty when the script gives no callback, so ResManager receives an empty
                // delegate and not a wrapper around a nil function.
                DownloadBytesDelegate delegate;
                if (callback) {
                    // Captures the callback by value: the parameter is a reference that may be
                    // gone by the time the download ends.
                    delegate = [callback](DownloadStatus status, engine::ByteBuffer body) {
                        std::optional<std::string> text;
                        // A null body leaves text unset and reaches the script as nil, while a
                        // body of zero bytes becomes an empty string. Scripts can therefore tell
                        // no data from empty data.
                        if (body) {
                            // Copies by iterator range and not as a C string, so zero bytes
                            // survive: the bytes 65, 0, 66 give a string of length 3.
                            text.emplace(body->begin(), body->end());
                        }
                        callback.Call(status, text);
                    };
                }
                ResManager::DownloadBytes(url, std::move(delegate), std::move(progress));
            },
            "Downloads into memory; function(status, body or nil).")
        .Static(
            "DownloadString",
            [](S url, DownloadStringDelegate callback, DownloadProgressDelegate progress) {
                ResManager::DownloadString(url, std::move(callback), std::move(progress));
            },
            "Downloads a text; function(status, text).")
        .Static(
            "AddDownloadProgressCallback",
            [](S key, DownloadResProgressDelegate callback) {
                // The key names the resource to watch, and DelDownloadProgressCallback ends the
                // reports.
                ResManager::AddDownloadProgressCallback(key, std::move(callback));
            },
            "Reports a resource's download progress: function(key, progress).")
        .Static("DelDownloadProgressCallback", &ResManager::DelDownloadProgressCallback,
                "Stops reporting a resource's progress.")
        .Static("ResPriority", &ResManager::ResPriority,
                "Authoring tool: writes the web bundles per priority group as Lua text.")
        .Static("GetAllABUrls", &ResManager::GetAllABUrls,
                "The bundles of the asset paths with all their dependencies.")
        .Static("ResetLazyDownload", &ResManager::ResetLazyDownload,
                "Marks an asset's downloaded web bundles for a lazy download again.");
}

}  // namespace orv
