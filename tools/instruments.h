// instruments.h -- the module's instruments: drums from noise, and bass, lead, arpeggio and
// pad voices with their tone and envelope baked into looped samples.
#ifndef ORBITSHARD_MEDIA_INSTRUMENTS_H
#define ORBITSHARD_MEDIA_INSTRUMENTS_H

#include <vector>

#include "s3m_writer.h"

namespace media {

// Instrument numbers as the patterns name them (S3M counts from 1).
enum Instrument {
    KICK = 1,
    SNARE,
    CLOSED_HAT,
    OPEN_HAT,
    CRASH,
    BASS,
    LEAD,
    ARPEGGIO,
    PAD,
};

// Every instrument, in the order of the enumeration.
std::vector<S3mSample> make_instruments();

} // namespace media

#endif
