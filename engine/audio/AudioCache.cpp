/*
 * Turns sound files into shared sources, either fully decoded samples or encoded bytes, and keeps
 * them by path. A direct get() loads on the calling thread, while loadAsync() queues a job that
 * one worker thread takes up. The worker only fills in the job; collect() moves the result into
 * the map, so the map needs no lock while it stays with one thread. The mutex guards the job queue
 * and the quit flag, and two condition variables signal new work and finished work.
 */
#include "audio/AudioCache.h"

#include "base/Log.h"
#include "platform/FileUtils.h"

NS_CC_BEGIN
namespace experimental {

std::unique_ptr<AudioDecoder> AudioSource::newDecoder(std::string* error) const {
    // Each decoder has its own read position but shares the samples, so one short sound can play
    // several times at once without being copied.
    if (samples)
        return std::unique_ptr<AudioDecoder>(new AudioDecoderPcm(samples, channels, sampleRate, loop));
    return AudioDecoder::open(bytes, file, error);
}

AudioCache::SourcePtr AudioCache::load(const std::string& file, std::string* error) {
    auto bytes = std::make_shared<std::vector<unsigned char>>();
    ResizableBufferAdapter<std::vector<unsigned char>> buffer(bytes.get());
    FileUtils::Status status = FileUtils::getInstance()->getContents(file, &buffer);
    if (status != FileUtils::Status::OK) {
        *error = status == FileUtils::Status::NotExists ? "the file doesn't exist" : "the file can't be read";
        return nullptr;
    }
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(bytes, file, error);
    if (!decoder) return nullptr;

    auto source = std::make_shared<AudioSource>();
    source->file = file;
    source->channels = decoder->getChannels();
    source->sampleRate = decoder->getSampleRate();
    source->frameCount = decoder->getFrameCount();
    source->loop = decoder->getLoopRegion();
    // At 44100 frames per second the limit is 441000 frames; a sound of exactly that length is
    // still decoded whole.
    const size_t wholeFrames = static_cast<size_t>(kDecodeWholeSeconds * source->sampleRate);
    if (source->frameCount > static_cast<int64_t>(wholeFrames)) {
        source->bytes = std::move(bytes);
        return source;
    }
    // Decode whole. The header's length is a hint: keep what the data really holds, unless it turns out
    // to be a long sound after all, which is streamed like the others.
    auto samples = std::make_shared<std::vector<int16_t>>();
    const size_t chunk = 4096;
    samples->reserve(static_cast<size_t>(source->frameCount) * source->channels);
    for (;;) {
        size_t at = samples->size();
        if (at / source->channels > wholeFrames) {
            source->bytes = std::move(bytes);
            return source;
        }
        // Makes room for a full chunk, then trims to what was read. A stereo sound of 10000 frames
        // is read as 4096, 4096 and 1808 frames; the short third read ends the loop with 20000
        // samples.
        samples->resize(at + chunk * source->channels);
        size_t got = decoder->read(samples->data() + at, chunk);
        samples->resize(at + got * source->channels);
        if (got < chunk) break;
    }
    if (samples->empty()) {
        *error = "the sound has no samples";
        return nullptr;
    }
    samples->shrink_to_fit();
    source->frameCount = static_cast<int64_t>(samples->size() / source->channels);
    // The loop was checked against the header's length, so it is checked again. With a loop from
    // 10000 to 50000 and only 48000 frames decoded, its length becomes 38000.
    if (source->loop.isValid())
        source->loop = AudioDecoder::checkedLoop(source->loop.start, source->loop.end(), source->frameCount);
    source->samples = std::move(samples);
    return source;
}

std::string AudioCache::keyFor(const std::string& file) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    return full.empty() ? file : full;
}

AudioCache::~AudioCache() {
    stopLoading();
}

AudioCache::SourcePtr AudioCache::get(const std::string& file, std::string* error) {
    std::string key = keyFor(file);
    if (SourcePtr cached = find(key)) return cached;
    SourcePtr source = load(file, error);
    // A failed load is not stored, so the next get() tries the file again.
    if (source) _sources[key] = source;
    return source;
}

AudioCache::SourcePtr AudioCache::find(const std::string& key) const {
    auto it = _sources.find(key);
    return it == _sources.end() ? nullptr : it->second;
}

// Only the cache's reference goes; a source still held elsewhere lives on.
void AudioCache::erase(const std::string& key) {
    _sources.erase(key);
}

void AudioCache::clear() {
    _sources.clear();
}

void AudioCache::loadAsync(const std::string& file, LoadCallback done) {
    std::string key = keyFor(file);
    std::lock_guard<std::mutex> lock(_jobMutex);
    for (auto& job : _jobs) {
        // A request for a file still being loaded joins that job, so the file is read once and all
        // its callbacks get the same outcome.
        if (job->key == key && !job->finished) {
            job->callbacks.push_back(std::move(done));
            return;
        }
    }
    auto job = std::make_shared<Job>();
    job->key = key;
    job->file = file;
    job->callbacks.push_back(std::move(done));
    // A cached file still goes through the queue as a finished job, so its callback comes from
    // collect() and never from inside this call.
    if (SourcePtr cached = find(key)) {
        job->result = cached;
        job->finished = true;
        _jobs.push_back(job);
        return;
    }
    _jobs.push_back(job);
    // Clears the flag left by stopLoading(), which has joined the old thread, so a new worker can
    // start here.
    _quit = false;
    if (!_worker.joinable()) _worker = std::thread(&AudioCache::workerLoop, this);
    _jobReady.notify_one();
}

void AudioCache::workerLoop() {
    std::unique_lock<std::mutex> lock(_jobMutex);
    for (;;) {
        std::shared_ptr<Job> job;
        _jobReady.wait(lock, [&] {
            if (_quit) return true;
            for (auto& j : _jobs)
                if (!j->finished) return true;
            return false;
        });
        if (_quit) return;
        for (auto& j : _jobs)
            if (!j->finished) {
                job = j;
                break;
            }
        // The lock is dropped during the slow load so that other threads can queue and collect
        // meanwhile. load() is static and touches no member.
        lock.unlock();
        std::string error;
        SourcePtr source = load(job->file, &error);
        if (!source) CCLOGERROR("AudioEngine: can't load \"%s\": %s", job->file.c_str(), error.c_str());
        lock.lock();
        // The local pointer keeps the job alive even if stopLoading() has emptied the queue; its
        // result is then simply dropped. A failed load leaves a null result, which collect()
        // reports as false.
        job->result = std::move(source);
        job->finished = true;
        _jobFinished.notify_all();
    }
}

std::vector<std::pair<AudioCache::LoadCallback, bool>> AudioCache::collect() {
    std::vector<std::pair<LoadCallback, bool>> ready;
    std::lock_guard<std::mutex> lock(_jobMutex);
    // Stops at the first unfinished job, so a finished one behind it waits and the queue's order
    // is kept.
    while (!_jobs.empty() && _jobs.front()->finished) {
        std::shared_ptr<Job> job = _jobs.front();
        _jobs.pop_front();
        bool ok = job->result != nullptr;
        // An entry that get() has stored in the meantime stays, so later users share the source
        // already handed out.
        if (ok && !find(job->key)) _sources[job->key] = job->result;
        for (auto& cb : job->callbacks)
            ready.emplace_back(std::move(cb), ok);
    }
    return ready;
}

void AudioCache::waitForLoads() {
    std::unique_lock<std::mutex> lock(_jobMutex);
    _jobFinished.wait(lock, [&] {
        if (_quit) return true;
        for (auto& j : _jobs)
            if (!j->finished) return false;
        return true;
    });
}

void AudioCache::stopLoading() {
    {
        std::lock_guard<std::mutex> lock(_jobMutex);
        _quit = true;
        _jobs.clear();
    }
    _jobReady.notify_all();
    _jobFinished.notify_all();
    // Joined after the lock is released, because the worker needs the mutex to see the flag and
    // leave.
    if (_worker.joinable()) _worker.join();
}

} // namespace experimental
NS_CC_END
