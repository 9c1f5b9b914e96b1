// Received bytes as a line reader takes them: what is waiting now, one byte at a time, and whether the
// peer has closed. The bottom source reads a socket; a protocol stage is a source that reads another
// and passes on only the text, so a packet of protocol bytes alone leaves nothing waiting without
// looking like the end of the stream.
#pragma once

#include <cstddef>
#include <string_view>

class CByteSource {
public:
    virtual ~CByteSource() = default;

    // True when a read would not wait: bytes are waiting, or the stream has ended.
    virtual bool Readable() = 0;
    // How many bytes can be taken now without waiting.
    virtual unsigned long Waiting() = 0;
    // True once the peer has closed (or the connection failed) and every byte before that is taken.
    virtual bool Ended() = 0;
    // Takes the next byte, or with `peek` only looks at it; false when none is waiting.
    virtual bool Next(char& c, bool peek = false) = 0;

    // Takes up to `max` waiting bytes at once; how many it took.
    virtual unsigned long Take(char* out, unsigned long max) {
        unsigned long n = 0;
        while (n < max && Next(out[n]))
            ++n;
        return n;
    }
    // True, once, when the server marked the end of a line without a line end (a prompt) right before
    // the next byte to be taken: the text before it is a whole line.
    virtual bool TakeLineMark() { return false; }

    // The bytes Next would give one by one from here with nothing between them (no mark, nothing to
    // wait for), so that a reader may take them at once; empty where the source does not keep them.
    // Valid until the next call on the source.
    virtual std::string_view Run() { return {}; }
    // Takes the first `n` bytes of Run().
    virtual void Skip(std::size_t) {}
};
