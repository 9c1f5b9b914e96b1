// Received bytes as a line reader takes them: what is waiting now, one byte at a time, and whether the
// peer has closed. The bottom source reads a socket; a protocol stage is a source that reads another
// and passes on only the text, so a packet of protocol bytes alone leaves nothing waiting without
// looking like the end of the stream.
#pragma once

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
};
