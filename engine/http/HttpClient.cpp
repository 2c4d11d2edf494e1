/*
 * Runs HTTP transfers on one worker thread with libcurl's multi interface and reports back through
 * callbacks posted to the main thread. Submit queues a transfer; the worker picks it up, prepares
 * a curl handle for it and drives all handles in one loop, while the curl callbacks collect
 * headers and body, and a file sink writes the body when a download file is set. At the end the
 * response or error is stored in the transfer first and its state is published after that. Aborts
 * are flags the worker looks at once per pass, so it has to be woken to see them soon.
 */
#include "engine/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "engine/Console.h"
#include "engine/MainThread.h"
#include "engine/http/BodyFileSink.h"
#include "engine/http/Md5Digest.h"

namespace orv::engine {

namespace {

// Bodies larger than this grow as they arrive instead of being reserved up
// front, so a lying length cannot make us allocate an absurd buffer at once.
constexpr std::int64_t kMaxReserve = std::int64_t{1} << 30;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// One transfer while the worker runs it.
struct Active {
    std::shared_ptr<HttpTransfer> transfer;
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    int statusCode = 0;
    std::string message;
    std::map<std::string, std::string> headers;
    std::shared_ptr<std::vector<std::uint8_t>> body = std::make_shared<std::vector<std::uint8_t>>();
    // Without a file, the worker digests; with one, the file's sink does.
    std::unique_ptr<Md5Digest> digest;
    std::shared_ptr<BodyFileSink> sink;
    // Fault layer: body bytes taken so far, and the end of a stall (the
    // transfer is paused until then).
    std::int64_t faultBytes = 0;
    std::chrono::steady_clock::time_point faultStart = std::chrono::steady_clock::now();
    bool stalled = false;
    std::chrono::steady_clock::time_point stallUntil{};
    bool paused = false;

    // The easy handle goes first because it still refers to the form and the header list; freeing
    // those before it would leave it with dangling pointers.
    ~Active() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        if (mime) {
            curl_mime_free(mime);
        }
        if (headerList) {
            curl_slist_free_all(headerList);
        }
    }
};

void PostProgress(const std::shared_ptr<HttpTransfer>& transfer) {
    // Coalesced: at most one report waits in the main queue per transfer.
    if (transfer->progressPosted.exchange(true)) {
        return;
    }
    MainThread::Post([transfer] {
        // Cleared before the callback runs, so that bytes arriving during onProgress can queue
        // another report instead of being swallowed by this one.
        transfer->progressPosted = false;
        if (transfer->onProgress) {
            transfer->onProgress();
        }
    });
}

// curl calls this once per header line, with the status line first and a blank line last.
// Returning anything but the full size would end the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* active = static_cast<Active*>(user);
    size_t total = size * count;
    std::string line(data, total);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after a 1xx interim answer, say) starts over.
        active->headers.clear();
        active->message.clear();
        // For "HTTP/1.1 404 Not Found" the first space is at 8 and the second at 12, giving status
        // 404 and message "Not Found". Without a second space the message stays empty.
        auto first = line.find(' ');
        auto second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (first != std::string::npos) {
            active->statusCode = std::atoi(line.c_str() + first + 1);
        }
        if (second != std::string::npos) {
            active->message = Trim(line.substr(second + 1));
        }
        return total;
    }
    if (Trim(line).empty()) {
        // The blank line closes a header block. An interim 1xx answer is skipped here, as the real
        // answer's headers are still to come.
        if (active->statusCode >= 200) {
            curl_off_t length = -1;
            curl_easy_getinfo(active->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            // curl gives -1 for an unknown length, which is stored as 0; a reader cannot tell it
            // from an empty body.
            active->transfer->length = std::max<curl_off_t>(length, 0);
            if (length > 0 && length <= kMaxReserve) {
                try {
                    active->body->reserve(static_cast<size_t>(length));
                } catch (const std::bad_alloc&) {
                    // Grows as it arrives instead.
                }
            }
            PostProgress(active->transfer);
        }
        return total;
    }
    auto colon = line.find(':');
    if (colon != std::string::npos) {
        // Names are lower-cased, so lookups need lower-case keys. The line is split at its first
        // colon, so a value may contain more of them. When a name repeats, the last value wins.
        active->headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }
    return total;
}

// The stall, the drop and the bandwidth cap of the fault layer, on each
// piece of the body.
// Returns the bytes to take (fewer than total ends the transfer) or
// CURL_WRITEFUNC_PAUSE.
size_t FaultsOnWrite(Active& active, size_t total) {
    const NetFaults& faults = active.transfer->faults;
    // Stalls once, before the piece that would cross the limit: with a limit of 1000, 900 bytes
    // taken and a piece of 200, the transfer pauses at 900. curl hands over the same piece again
    // on resuming, and the stalled flag then lets it through.
    if (faults.StallAfterBytes > 0 && faults.StallMs > 0 && !active.stalled &&
        active.faultBytes + static_cast<std::int64_t>(total) > faults.StallAfterBytes) {
        active.stalled = true;
        active.paused = true;
        active.stallUntil =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(faults.StallMs);
        return CURL_WRITEFUNC_PAUSE;
    }
    if (faults.DropAfterBytes > 0 &&
        active.faultBytes + static_cast<std::int64_t>(total) > faults.DropAfterBytes) {
        // A count short of the piece makes curl fail the transfer with a write error, so the drop
        // ends in the Error state.
        return 0;
    }
    if (faults.BandwidthBytesPerSecond > 0) {
        // A piece is taken once the cap would have let it through.
        const double seconds = static_cast<double>(active.faultBytes + total) /
                               static_cast<double>(faults.BandwidthBytesPerSecond);
        const auto allowed =
            active.faultStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(seconds));
        // The time runs from the creation of the Active, not from the first byte. At 100000 bytes
        // per second, with 50000 taken and a piece of 10000, the piece has to wait until 0.6 s
        // after the start.
        if (std::chrono::steady_clock::now() < allowed) {
            active.paused = true;
            active.stallUntil = allowed;
            return CURL_WRITEFUNC_PAUSE;
        }
    }
    // Counted only when the piece is really taken; a paused piece comes again and would otherwise
    // count twice.
    active.faultBytes += static_cast<std::int64_t>(total);
    return total;
}

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* active = static_cast<Active*>(user);
    size_t total = size * count;
    if (active->transfer->faults.Active()) {
        // Leaves before the body, the sink or the digest is touched, because a paused piece is
        // delivered again in full and must not be stored twice.
        if (size_t taken = FaultsOnWrite(*active, total); taken != total) {
            return taken;
        }
    }
    try {
        // The body is kept in memory even when a sink also writes it to a file, since the response
        // carries it in both cases.
        active->body->insert(active->body->end(), data, data + total);
    } catch (const std::bad_alloc&) {
        return 0;  // ends the transfer with a write error
    }
    if (active->sink) {
        active->sink->Push(reinterpret_cast<const std::uint8_t*>(data), total);
    } else if (active->digest && !active->digest->Update(data, total)) {
        return 0;
    }
    active->transfer->received.fetch_add(static_cast<std::int64_t>(total));
    PostProgress(active->transfer);
    return total;
}

// Builds the urlencoded form: a part named "a b" with the text "1&2" becomes "a%20b=1%262". Binary
// parts have no place in this format and are left out.
std::string FormEncode(CURL* easy, const std::vector<HttpFormPart>& form) {
    std::string encoded;
    for (auto& part : form) {
        if (part.binary) {
            continue;
        }
        // A length of 0 makes curl measure the text with strlen; the null that ends a std::string
        // still makes that an empty result.
        char* name = curl_easy_escape(easy, part.name.data(), static_cast<int>(part.name.size()));
        char* value = curl_easy_escape(easy, part.text.data(), static_cast<int>(part.text.size()));
        if (!encoded.empty()) {
            encoded += '&';
        }
        encoded += name ? name : "";
        encoded += '=';
        encoded += value ? value : "";
        curl_free(name);
        curl_free(value);
    }
    return encoded;
}

bool HasBinary(const std::vector<HttpFormPart>& form) {
    return std::any_of(form.begin(), form.end(), [](auto& part) { return part.binary; });
}

// Chooses between three shapes: a query string for a GET, a multipart body for a POST with a
// binary part, and a urlencoded body for any other POST. The easy handle must exist already, as
// the escaping and the multipart form need it.
void SetUpForm(Active& active) {
    auto& t = *active.transfer;
    if (!t.post) {
        std::string query = FormEncode(active.easy, t.form);
        std::string url = t.url;
        if (!query.empty()) {
            // Joins a query the address already has: "/p?x=1" with "a=2" becomes "/p?x=1&a=2",
            // while "/p" becomes "/p?a=2".
            url += (url.find('?') == std::string::npos ? '?' : '&') + query;
        }
        // curl copies string options, so the local string may go out of scope.
        curl_easy_setopt(active.easy, CURLOPT_URL, url.c_str());
        return;
    }
    curl_easy_setopt(active.easy, CURLOPT_URL, t.url.c_str());
    if (HasBinary(t.form)) {
        active.mime = curl_mime_init(active.easy);
        for (auto& part : t.form) {
            curl_mimepart* mimePart = curl_mime_addpart(active.mime);
            curl_mime_name(mimePart, part.name.c_str());
            if (part.binary) {
                // Takes a pointer and a size because the bytes may contain nulls; curl copies them
                // into the part.
                curl_mime_data(mimePart, reinterpret_cast<const char*>(part.bytes.data()),
                               part.bytes.size());
                if (!part.fileName.empty()) {
                    curl_mime_filename(mimePart, part.fileName.c_str());
                }
                curl_mime_type(mimePart, part.mimeType.empty() ? "application/octet-stream"
                                                               : part.mimeType.c_str());
            } else {
                curl_mime_data(mimePart, part.text.data(), part.text.size());
            }
        }
        curl_easy_setopt(active.easy, CURLOPT_MIMEPOST, active.mime);
        return;
    }
    std::string encoded = FormEncode(active.easy, t.form);
    // The size has to be set before the fields: curl copies the data at the next call and uses
    // this size to know how much to copy.
    curl_easy_setopt(active.easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(encoded.size()));
    curl_easy_setopt(active.easy, CURLOPT_COPYPOSTFIELDS, encoded.c_str());
}

// Builds the curl handle with its options, form and body consumer, but sends nothing; that begins
// once Start has added it to the multi handle. Null means curl gave no handle.
std::unique_ptr<Active> Prepare(std::shared_ptr<HttpTransfer> transfer) {
    auto active = std::make_unique<Active>();
    active->transfer = std::move(transfer);
    active->easy = curl_easy_init();
    if (!active->easy) {
        return nullptr;
    }
    auto& t = *active->transfer;
    CURL* easy = active->easy;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, active.get());
    // Keeps curl from using signals for its timeouts, which would not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active->errorBuffer);
    // Only the web: no file:// or other schemes from a configured address.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Larger reads mean fewer calls per megabyte on big downloads.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnWrite);
    // curl keeps this raw pointer for its callbacks. It stays valid when the unique_ptr moves into
    // the active map, because the Active itself does not move.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, active.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, active.get());
    // Zero or less leaves curl's own default in place, here and for the total time below.
    if (t.connectTimeoutMs > 0) {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, t.connectTimeoutMs);
    }
    if (t.timeoutMs > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, t.timeoutMs);
    }
    for (auto& [name, value] : t.headers) {
        active->headerList = curl_slist_append(active->headerList, (name + ": " + value).c_str());
    }
    if (t.disableCache) {
        // This client keeps no cache of its own; the switch keeps proxies
        // and the server from answering from theirs.
        active->headerList = curl_slist_append(active->headerList, "Cache-Control: no-cache");
        active->headerList = curl_slist_append(active->headerList, "Pragma: no-cache");
    }
    if (active->headerList) {
        // curl does not copy the list, so the Active owns it until the handle is gone.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active->headerList);
    }
    if (!t.downloadFile.empty()) {
        // The sink opens and truncates its file on its own thread right away, before any answer
        // has come. It also takes over the MD5, so active->digest stays null and the body is
        // hashed once.
        active->sink = std::make_shared<BodyFileSink>(t.downloadFile, t.computeMd5);
    } else if (t.computeMd5) {
        active->digest = std::make_unique<Md5Digest>();
    }
    // Incoming bytes are paced by the write callback.
    if (t.faults.Active() && t.faults.BandwidthBytesPerSecond > 0) {
        curl_easy_setopt(easy, CURLOPT_MAX_SEND_SPEED_LARGE,
                         static_cast<curl_off_t>(t.faults.BandwidthBytesPerSecond));
    }
    SetUpForm(*active);
    return active;
}

// Called on the worker or on a sink's thread. Whatever a reader of the state needs, such as the
// response, error and finalState, must be written before: the release store makes it visible to a
// thread that loads the state with acquire.
void Publish(const std::shared_ptr<HttpTransfer>& transfer, WebRequestState state) {
    transfer->state.store(state, std::memory_order_release);
    MainThread::Post([transfer] {
        if (transfer->onFinished) {
            transfer->onFinished();
        }
    });
}

// Ends a transfer. With a file sink, the completion is published by the sink
// once the file is complete (or removed); the sink is returned so that the
// worker can join it later.
std::shared_ptr<BodyFileSink> Deliver(Active& active, WebRequestState state, CURLcode code) {
    // A shared copy for the lambdas below, which can outlive the Active: a sink may run them after
    // the worker has erased it.
    auto transfer = active.transfer;
    transfer->finalState = state;
    if (state != WebRequestState::Finished) {
        // An abort leaves the error text as it was. Otherwise curl's detailed message is
        // preferred, and the general text for the code is used when the buffer is empty.
        if (state != WebRequestState::Aborted) {
            transfer->error = active.errorBuffer[0] ? active.errorBuffer : curl_easy_strerror(code);
        }
        if (active.sink) {
            // The state is published only after the sink has dealt with the unfinished file, so
            // whoever sees the end of the transfer does not find the file still being written.
            active.sink->Finish(
                false, [transfer, state](std::string, std::string) { Publish(transfer, state); });
            return active.sink;
        }
        Publish(transfer, state);
        return nullptr;
    }
    long status = 0;
    curl_easy_getinfo(active.easy, CURLINFO_RESPONSE_CODE, &status);
    // Moves the collected parts out of the Active, which must not be read for them afterwards. It
    // is mutable and meant to run once, since it moves them on into the response.
    auto respond = [transfer, status, message = std::move(active.message),
                    headers = std::move(active.headers),
                    body = std::move(active.body)](std::string md5, std::string fileError) mutable {
        transfer->response = std::make_shared<const WebResponse>(
            static_cast<int>(status), std::move(message), std::move(headers), std::move(body),
            std::move(md5), std::move(fileError));
        Publish(transfer, WebRequestState::Finished);
    };
    // Any complete answer keeps its file, whatever the status: a 404 counts as Finished too, and
    // its error page is what the file then holds.
    if (active.sink) {
        active.sink->Finish(true, std::move(respond));
        return active.sink;
    }
    respond(active.digest ? active.digest->FinishHex() : std::string(), std::string());
    return nullptr;
}

WebRequestState StateOf(Active& active, CURLcode code) {
    if (code == CURLE_OK) {
        return WebRequestState::Finished;
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        // The connect time stays 0 until a connection stands, which separates a server that was
        // never reached from one that was too slow to answer.
        curl_off_t connected = 0;
        curl_easy_getinfo(active.easy, CURLINFO_CONNECT_TIME_T, &connected);
        return connected == 0 ? WebRequestState::ConnectionTimedOut : WebRequestState::TimedOut;
    }
    return WebRequestState::Error;
}

}  // namespace

// The worker's state and the queue that feeds it. The mutex guards pending, stopping and the
// settle numbers; active, delayed, draining and faultRandom belong to the worker alone and are
// used without it. Other threads touch the multi handle only to wake the worker while it runs.
struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::shared_ptr<HttpTransfer>> pending;
    // Transfers whose start the fault layer's latency holds back.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::shared_ptr<HttpTransfer>>>
        delayed;
    // A fixed seed: the same order of transfers draws the same jitter in each run.
    std::mt19937 faultRandom{1};
    bool stopping = false;
    std::map<CURL*, std::unique_ptr<Active>> active;
    // Sinks still finishing their files; joined once done.
    std::vector<std::shared_ptr<BodyFileSink>> draining;
    // Settle calls asked and answered, by number (under mutex).
    std::uint64_t settleAsked = 0;
    std::uint64_t settleDone = 0;
    std::condition_variable settled;
    std::thread worker;

    Impl() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        // Started last, as Run uses the multi handle and the other members at once.
        worker = std::thread([this] { Run(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // The worker may be sleeping in its poll for up to a second; the wake-up makes it see the
        // flag at once. The multi handle can be cleaned up only after the join.
        curl_multi_wakeup(multi);
        worker.join();
        curl_multi_cleanup(multi);
        curl_global_cleanup();
    }

    void TakePending() {
        std::vector<std::shared_ptr<HttpTransfer>> taken;
        {
            std::lock_guard lock(mutex);
            // Takes the whole queue in one swap, so that Submit never waits for the lock while
            // curl handles are being prepared.
            taken.swap(pending);
        }
        const auto now = std::chrono::steady_clock::now();
        for (auto& transfer : taken) {
            const NetFaults& faults = transfer->faults;
            if (faults.Active() && (faults.LatencyMs > 0 || faults.JitterMs > 0)) {
                int ms = faults.LatencyMs;
                if (faults.JitterMs > 0) {
                    // The remainder makes both ends possible: with a latency of 100 and a jitter
                    // of 50, it is taken by 51, adds 0 to 50 and gives 100 to 150 ms.
                    ms += static_cast<int>(faultRandom() %
                                           (static_cast<unsigned>(faults.JitterMs) + 1));
                }
                delayed.emplace_back(now + std::chrono::milliseconds(ms), std::move(transfer));
                continue;
            }
            Start(std::move(transfer));
        }
        // Those due now, and those aborted while they waited.
        std::vector<std::shared_ptr<HttpTransfer>> due;
        std::erase_if(delayed, [&](auto& entry) {
            if (entry.first <= now || entry.second->abortRequested) {
                due.push_back(std::move(entry.second));
                return true;
            }
            return false;
        });
        for (auto& transfer : due) {
            if (transfer->abortRequested) {
                // Such a transfer has no curl handle and no entry in active, so TakeAborts would
                // not find it; its end is published here.
                transfer->finalState = WebRequestState::Aborted;
                Publish(transfer, WebRequestState::Aborted);
            } else {
                Start(std::move(transfer));
            }
        }
    }

    void Start(std::shared_ptr<HttpTransfer> transfer) {
        auto prepared = Prepare(transfer);
        if (!prepared) {
            Console::LogError("HttpClient: cannot create a transfer");
            transfer->finalState = WebRequestState::Error;
            transfer->error = "cannot create a transfer";
            Publish(transfer, WebRequestState::Error);
            return;
        }
        transfer->state = WebRequestState::Processing;
        curl_multi_add_handle(multi, prepared->easy);
        active.emplace(prepared->easy, std::move(prepared));
    }

    // Resumes the transfers whose stall is over; the wait until the next
    // event of the fault layer, at most `limit` milliseconds.
    int ResumeStalls(int limit) {
        const auto now = std::chrono::steady_clock::now();
        auto next = now + std::chrono::milliseconds(limit);
        for (auto& [easy, entry] : active) {
            if (!entry->paused) {
                continue;
            }
            if (entry->stallUntil <= now) {
                // Cleared before the call, because curl may deliver the held piece from inside
                // curl_easy_pause, and OnWrite may then pause the transfer anew. Clearing it
                // afterwards would lose that pause.
                entry->paused = false;
                curl_easy_pause(easy, CURLPAUSE_CONT);
            } else {
                next = std::min(next, entry->stallUntil);
            }
        }
        for (auto& entry : delayed) {
            next = std::min(next, entry.first);
        }
        // A time already past gives 0, a poll that does not wait. Parts of a millisecond are cut
        // off, so the loop may come round slightly early and look again.
        return static_cast<int>(std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
    }

    void Finish(CURL* easy, WebRequestState state, CURLcode code) {
        auto it = active.find(easy);
        if (it == active.end()) {
            return;
        }
        // The handle must leave the multi handle before erasing the entry cleans it up. Deliver
        // comes in between, as it still reads from both the handle and the Active.
        curl_multi_remove_handle(multi, easy);
        if (auto sink = Deliver(*it->second, state, code)) {
            // Held here because destroying a sink joins its threads; letting go of it now would
            // block all other transfers until the file is written.
            draining.push_back(std::move(sink));
        }
        active.erase(it);
    }

    bool AnyPaused() const {
        return std::any_of(active.begin(), active.end(),
                           [](const auto& entry) { return entry.second->paused; });
    }

    void TakeAborts() {
        // Gathered first, since Finish erases from active and would break a loop running over it.
        std::vector<CURL*> aborted;
        for (auto& [easy, entry] : active) {
            if (entry->transfer->abortRequested) {
                aborted.push_back(easy);
            }
        }
        for (CURL* easy : aborted) {
            Finish(easy, WebRequestState::Aborted, CURLE_ABORTED_BY_CALLBACK);
        }
    }

    void Run() {
        for (;;) {
            // Read before the aborts are taken: those asked before a Settle
            // call are then among them.
            std::uint64_t asked = 0;
            {
                std::lock_guard lock(mutex);
                if (stopping) {
                    break;
                }
                asked = settleAsked;
            }
            TakePending();
            // Comes after TakePending, so a transfer submitted and aborted before this pass is
            // started and then ended as aborted in the same pass.
            TakeAborts();
            std::erase_if(draining, [](auto& sink) { return sink->Finished(); });
            bool settling = false;
            {
                std::lock_guard lock(mutex);
                if (settleDone < asked) {
                    settling = !draining.empty();
                    if (!settling) {
                        // Answers all numbers up to the one read at the top of the pass: with 3
                        // asked and 1 done, the callers holding 2 and 3 are both released.
                        settleDone = asked;
                        settled.notify_all();
                    }
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) {
                    continue;
                }
                auto it = active.find(msg->easy_handle);
                if (it != active.end()) {
                    // State and code are passed by value, as curl's message is no longer valid
                    // once Finish has removed the handle.
                    Finish(msg->easy_handle, StateOf(*it->second, msg->data.result),
                           msg->data.result);
                }
            }
            // A sink that ends does not wake the worker: while a Settle
            // waits for one, look again soon.
            const int longest = settling ? 2 : 1000;
            const int wait = delayed.empty() && !AnyPaused() ? longest : ResumeStalls(longest);
            // Returns early on socket activity or a wake-up, so the wait is only the longest time
            // until the next look at aborts, stalls and sinks.
            curl_multi_poll(multi, nullptr, 0, wait, nullptr);
        }
        for (auto& [easy, entry] : active) {
            curl_multi_remove_handle(multi, easy);
        }
        // Transfers cut off by the stop publish no state. Their sinks were never told to keep the
        // file, so destroying them removes it; those in draining still complete their files and
        // callbacks while they are joined.
        active.clear();
        delayed.clear();
        draining.clear();
    }
};

HttpClient& HttpClient::Instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    // Set once _impl is complete, so a thread that loads a non-null pointer with acquire can use
    // it. The destructor clears it before _impl is destroyed.
    _started.store(this, std::memory_order_release);
}

HttpClient::~HttpClient() {
    _started.store(nullptr, std::memory_order_release);
}

// Waits until the aborts requested before the call have been carried out and no sink is still
// busy, which includes sinks of transfers that finished normally. The onFinished callbacks are
// only posted by then and may not have run.
bool HttpClient::Settle(std::chrono::milliseconds limit) {
    std::unique_lock lock(_impl->mutex);
    const std::uint64_t ticket = ++_impl->settleAsked;
    curl_multi_wakeup(_impl->multi);
    if (_impl->settled.wait_for(lock, limit,
                                [&] { return _impl->settleDone >= ticket || _impl->stopping; })) {
        return true;
    }
    Console::LogWarning("HttpClient: cancelled transfers still ending after " +
                        std::to_string(limit.count()) + " ms; going on without them");
    return false;
}

void HttpClient::Submit(std::shared_ptr<HttpTransfer> transfer) {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->pending.push_back(std::move(transfer));
    }
    // The wake-up is remembered if the worker is not polling at this moment: its next poll then
    // returns at once, so the new transfer does not wait out the timeout.
    curl_multi_wakeup(_impl->multi);
}

void HttpClient::Wake() {
    // Without this, a newly set abortRequested could go unnoticed until the current poll ends, up
    // to 1000 ms on an idle connection.
    curl_multi_wakeup(_impl->multi);
}

}  // namespace orv::engine
