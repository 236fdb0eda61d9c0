/*
 * Reads a handle on a second thread and hands the bytes over through a shared, locked buffer. The
 * thread appends what it read and sets `ready`; take() empties the buffer and sets `room`, which
 * lets a thread held back by a full buffer go on. Both events are changed under the lock together
 * with the state they stand for, except when the destructor wakes the thread.
 */
#include "console/windows/byte_reader.h"

#include <process.h>

#include <array>
#include <utility>

namespace console::windows {

// Owned jointly by the reader and its thread, so whichever finishes last frees it. The input
// handle is not closed here.
struct ByteReader::Shared {
    explicit Shared(HANDLE input)
        : input(input),
          ready(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          room(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {
        InitializeCriticalSection(&lock);
    }
    ~Shared() {
        DeleteCriticalSection(&lock);
        CloseHandle(ready);
        CloseHandle(room);
    }

    const HANDLE input;
    const HANDLE ready;  // bytes or the end are waiting
    const HANDLE room;   // the reader may read more
    CRITICAL_SECTION lock;
    std::string bytes;
    bool ended = false;
    DWORD error = 0;
    bool stopping = false;
};

namespace {

// A paste larger than this waits in the pipe until the program has taken
// what came before it.
constexpr std::size_t mostBytesWaiting = 64 * 1024;

class Held {
public:
    explicit Held(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
    ~Held() { LeaveCriticalSection(&lock_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    CRITICAL_SECTION& lock_;
};

unsigned __stdcall readUntilTheEnd(void* argument) {
    // The thread's own share, freed on every return.
    const std::unique_ptr<std::shared_ptr<ByteReader::Shared>> owned(
        static_cast<std::shared_ptr<ByteReader::Shared>*>(argument));
    ByteReader::Shared& shared = **owned;
    std::array<char, 4096> buffer;
    for (;;) {
        WaitForSingleObject(shared.room, INFINITE);
        DWORD count = 0;
        const bool read = ReadFile(shared.input, buffer.data(), static_cast<DWORD>(buffer.size()),
                                   &count, nullptr);
        // A pipe whose writer has closed it reports that as an error: it is
        // the pipe's end, as a read of nothing is a file's.
        const DWORD error = read ? ERROR_SUCCESS : GetLastError();
        Held held(shared.lock);
        // Checked after the read, under the lock: once the reader is gone, nobody would take these
        // bytes.
        if (shared.stopping) return 0;
        shared.bytes.append(buffer.data(), count);
        if (!read || count == 0) {
            shared.ended = true;
            const bool atTheEnd = error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF;
            shared.error = atTheEnd ? ERROR_SUCCESS : error;
        }
        // The limit is tested after appending, so the buffer can pass it by less than one read:
        // 65,535 bytes waiting and a read of 4,096 make 69,631.
        if (shared.bytes.size() >= mostBytesWaiting) ResetEvent(shared.room);
        SetEvent(shared.ready);
        if (shared.ended) return 0;
    }
}

}  // namespace

ByteReader::ByteReader(HANDLE input) : shared_(std::make_shared<Shared>(input)) {
    auto* forThread = new std::shared_ptr<Shared>(shared_);
    thread_ = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, readUntilTheEnd, forThread, 0, nullptr));
    // No thread will ever set `ready`, so the failure is presented as an end with a nonzero error,
    // and a waiting caller wakes.
    if (!thread_) {
        delete forThread;
        shared_->ended = true;
        shared_->error = GetLastError();
        if (shared_->error == ERROR_SUCCESS) shared_->error = ERROR_NOT_ENOUGH_MEMORY;
        SetEvent(shared_->ready);
    }
}

ByteReader::~ByteReader() {
    {
        Held held(shared_->lock);
        shared_->stopping = true;
    }
    // A thread waiting for room would otherwise never get as far as seeing `stopping`.
    SetEvent(shared_->room);
    if (thread_) {
        CancelSynchronousIo(thread_);
        CloseHandle(thread_);
    }
}

HANDLE ByteReader::ready() const { return shared_->ready; }

ByteReader::Taken ByteReader::take() {
    Held held(shared_->lock);
    Taken taken{std::exchange(shared_->bytes, {}), shared_->ended, shared_->error};
    // After the end `ready` stays set, so a later wait returns at once and finds the end again.
    if (!taken.ended) ResetEvent(shared_->ready);
    SetEvent(shared_->room);
    return taken;
}

}  // namespace console::windows
