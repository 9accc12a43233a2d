#pragma once

#include "AAX.h"

/** Base of every taper delegate. */
class AAX_ITaperDelegateBase
{
public:
    virtual ~AAX_ITaperDelegateBase() {}
};

/** Maps a parameter's real values to the normalized range 0 to 1 the host works in, and back. */
template <typename T>
class AAX_ITaperDelegate : public AAX_ITaperDelegateBase
{
public:
    /** A new copy, owned by the caller. */
    virtual AAX_ITaperDelegate* Clone() const = 0;
    virtual T GetMaximum() const = 0;
    virtual T GetMinimum() const = 0;
    /** The value kept within the range. */
    virtual T ConstrainReal (T value) const = 0;
    virtual T NormalizedToReal (double normalizedValue) const = 0;
    virtual double RealToNormalized (T realValue) const = 0;
};
