// Loaded sound files by path. Short sounds are decoded whole once and shared by every instance; long ones
// (music) keep their encoded bytes and are decoded while they play. Files are read through FileUtils.
// The cache itself belongs to the main thread; loads requested with loadAsync() run on a worker thread and
// are handed over by collect().
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/AudioDecoder.h"

NS_CC_BEGIN
namespace experimental {

class AudioSource {
public:
    std::string file; // the name it was loaded by
    int channels = 0;
    int sampleRate = 0;
    int64_t frameCount = 0;
    AudioLoopRegion loop;
    AudioDecoder::Bytes bytes;        // long sounds
    AudioDecoderPcm::Samples samples; // short sounds

    bool isStreamed() const { return !samples; }
    float getDuration() const { return sampleRate > 0 ? static_cast<float>(frameCount) / sampleRate : 0.0f; }
    // A decoder at the first frame.
    std::unique_ptr<AudioDecoder> newDecoder(std::string* error) const;
};

class AudioCache {
public:
    using SourcePtr = std::shared_ptr<const AudioSource>;
    using LoadCallback = std::function<void(bool)>;

    // Sounds up to this long are decoded whole.
    static constexpr double kDecodeWholeSeconds = 10.0;

    ~AudioCache();

    // Reads and opens a file (any thread); null with *error on failure.
    static SourcePtr load(const std::string& file, std::string* error);
    // The key a file is cached under: its full path when FileUtils finds one, else the name itself.
    static std::string keyFor(const std::string& file);

    // The cached source of a file, loading it now when it isn't cached. Null with *error on failure.
    SourcePtr get(const std::string& file, std::string* error);
    SourcePtr find(const std::string& key) const;
    void erase(const std::string& key);
    void clear();

    // Loads a file on the worker thread; `done` is run by a later collect() with the outcome. A file that
    // is already cached is reported at the next collect() as well.
    void loadAsync(const std::string& file, LoadCallback done);
    // Installs the finished loads (main thread) and returns their callbacks with the outcome, in request
    // order, for the caller to run.
    std::vector<std::pair<LoadCallback, bool>> collect();
    // Blocks until every load asked for so far has finished (their callbacks still wait for collect()).
    void waitForLoads();
    // Stops the worker (the load under way finishes) and forgets pending callbacks.
    void stopLoading();

private:
    struct Job {
        std::string key;
        std::string file;
        SourcePtr result;
        bool finished = false;
        std::vector<LoadCallback> callbacks;
    };
    void workerLoop();

    std::map<std::string, SourcePtr> _sources;

    std::mutex _jobMutex; // guards _jobs and _quit
    std::condition_variable _jobReady;
    std::condition_variable _jobFinished;
    std::deque<std::shared_ptr<Job>> _jobs; // in request order; unfinished ones wait for the worker
    bool _quit = false;
    std::thread _worker;
};

} // namespace experimental
NS_CC_END
