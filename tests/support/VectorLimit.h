#pragma once

#include "platform/CpuFeatures.h"

// Holds every vector kernel to paths no wider than the given width for the
// life of the object, then gives back what the processor offers.
class VectorLimit {
public:
    explicit VectorLimit(CpuFeatures::Width widest)
            : before_(CpuFeatures::limit())
    {
        CpuFeatures::limitTo(widest);
    }
    ~VectorLimit() { CpuFeatures::limitTo(before_); }
    VectorLimit(const VectorLimit&) = delete;
    VectorLimit& operator=(const VectorLimit&) = delete;

private:
    CpuFeatures::Width before_;
};
