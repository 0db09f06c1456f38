// Hands bytes to a scanner through a real file descriptor: a pipe whose
// writer thread writes the bytes in chunks of given sizes and, after each
// chunk, waits until the reader has drained the pipe, so that the reader's
// reads come back short at the chunk boundaries. The writer closes its end
// after the last byte. A reader that stops early calls finish(): the writer
// then stops at once, whether it was waiting for the pipe to drain or
// blocked in a write (which fails with EPIPE once the read end is closed).
#ifndef FUZZ_FD_FEED_H
#define FUZZ_FD_FEED_H

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

class fd_feed {
public:
    // Starts writing `data` in chunks whose sizes cycle through `chunks`
    // (`count` of them, each at least 1).
    fd_feed(const uint8_t *data, size_t size, const size_t *chunks, size_t count)
        : data_(data), size_(size), chunks_(chunks), count_(count)
    {
        // A write to a pipe whose reader has gone must fail, not kill the fuzzer.
        signal(SIGPIPE, SIG_IGN);
        int ends[2];
        if (pipe(ends) != 0) {
            perror("pipe");
            abort();
        }
        read_fd_ = ends[0];
        write_fd_ = ends[1];
        if (pthread_create(&writer_, nullptr, &fd_feed::write_all, this) != 0)
            abort();
    }

    fd_feed(const fd_feed &) = delete;
    fd_feed &operator=(const fd_feed &) = delete;

    ~fd_feed() { finish(); }

    // The read end, for fdopen; finish() closes it (through `file` if the
    // caller opened one on it).
    int read_fd() const { return read_fd_; }

    // Stops the writer, closes the read end and waits for the writer.
    void finish(FILE *file = nullptr)
    {
        if (finished_)
            return;
        finished_ = true;
        done_ = true;
        if (file != nullptr)
            fclose(file);
        else
            close(read_fd_);
        pthread_join(writer_, nullptr);
    }

private:
    static void *write_all(void *self)
    {
        static_cast<fd_feed *>(self)->write_chunks();
        return nullptr;
    }

    void write_chunks()
    {
        size_t offset = 0;
        for (size_t i = 0; offset < size_ && !done_; ++i) {
            size_t end = offset + chunks_[i % count_];
            if (end > size_)
                end = size_;
            while (offset < end) {
                ssize_t written = write(write_fd_, data_ + offset, end - offset);
                if (written > 0)
                    offset += static_cast<size_t>(written);
                else if (errno != EINTR)
                    goto closing; // EPIPE: the reader has gone
            }
            wait_until_drained();
        }
    closing:
        close(write_fd_);
    }

    // Waits until the pipe holds no byte, or the reader has stopped.
    void wait_until_drained()
    {
        for (;;) {
            int queued = 0;
            if (ioctl(write_fd_, FIONREAD, &queued) != 0 || queued == 0 || done_)
                return;
            struct timespec pause = {0, 20000};
            nanosleep(&pause, nullptr);
        }
    }

    const uint8_t *data_;
    size_t size_;
    const size_t *chunks_;
    size_t count_;
    int read_fd_ = -1;
    int write_fd_ = -1;
    pthread_t writer_;
    std::atomic<bool> done_{false};
    bool finished_ = false;
};

#endif
