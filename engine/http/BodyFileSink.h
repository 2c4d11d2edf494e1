#pragma once
// Internal to the HTTP client: writes a body to a file and digests it, on
// two threads of its own, while the transfer goes on, so that receiving,
// hashing and writing overlap. Both threads read the same sealed pieces.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv::engine {

class BodyFileSink {
public:
    // (md5 of the body or empty, the write error or empty)
    using Done = std::function<void(std::string md5, std::string error)>;

    // Its threads' names (15 characters at most), so that a thread listing
    // tells them apart.
    static constexpr const char* kWriterThreadName = "orv-http-write";
    static constexpr const char* kDigesterThreadName = "orv-http-digest";

    // Creates the file's folders and the file (truncated) on its thread.
    BodyFileSink(std::string path, bool digest);
    // Joins the thread; call Finish first.
    ~BodyFileSink();
    BodyFileSink(const BodyFileSink&) = delete;
    BodyFileSink& operator=(const BodyFileSink&) = delete;

    // Copies a piece of the body for the thread. Any thread but the sink's.
    void Push(const std::uint8_t* data, std::size_t size);
    // Writes what is left and closes the file (keep), or closes and removes
    // it; then calls done on the sink's thread.
    void Finish(bool keep, Done done);
    // True once done has run.
    bool Finished() const;

private:
    using Piece = std::shared_ptr<const std::vector<std::uint8_t>>;

    // The next sealed piece for a reader (0 the writer, 1 the digester), or
    // null at the end. Frees pieces both readers are done with.
    Piece Next(int reader);
    void Seal();  // with _mutex held
    void WriteFile();
    void Digest();
    void Complete();

    std::string _path;
    bool _digest;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<std::uint8_t> _filling;  // the pusher's piece, not yet sealed
    std::deque<Piece> _pieces;           // sealed, from index _base on
    std::size_t _base = 0;
    std::size_t _next[2] = {0, 0};
    bool _finishing = false;
    bool _keep = false;
    int _running = 2;
    bool _finished = false;
    std::string _error;
    std::string _md5;
    Done _done;
    std::thread _writer;
    std::thread _digester;
};

}  // namespace orv::engine
