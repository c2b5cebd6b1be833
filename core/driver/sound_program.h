// Where the sound program keeps what the driver reads (image offsets), and
// the shared-RAM bytes the driver and the 68000 exchange. Internal to the
// driver's files.
#pragma once

#include <cstdint>

namespace kbx2recomp::sound_program {

// version banner and start-up table
constexpr uint64_t kBannerA = 0x16;
constexpr uint64_t kBannerB = 0x23;
constexpr uint64_t kStartRegisters = 0xD5;  // one byte each, ending with 0xE3
constexpr uint64_t kStartData = 0xE1;       // one word per register

// words pointing at the sound header, the sample table and the instrument tables
constexpr uint64_t kHeaderWord = 0x3FE0;
constexpr uint64_t kSampleTable = 0x3FE2;
constexpr uint64_t kInstrumentTables = 0x3FE4;

// word tables
constexpr uint64_t kVolumeSettings = 0x3685;
constexpr uint64_t kEnvelopeRates = 0x3785;  // by note class; also sustain levels and fade targets
constexpr uint64_t kVolumeCurve = 0x3885;    // also velocity by note class
constexpr uint64_t kAttackRates = 0x3985;
constexpr uint64_t kReleaseRates = 0x3A05;   // decay, sustain and release
constexpr uint64_t kLfoSpeeds = 0x3A85;
constexpr uint64_t kVibratoDepths = 0x3B85;
constexpr uint64_t kTremoloDepths = 0x3C85;
constexpr uint64_t kDetunes = 0x3D85;

// pitch tables
constexpr uint64_t kShiftByNote = 0x2183;
constexpr uint64_t kBaseNoteByShift = 0x21EF;
constexpr uint64_t kBaseRates = 0x21F8;  // words
constexpr uint64_t kFineSteps = 0x23A8;  // 256 bytes a semitone

// shared RAM (offset from Z80 0xC000)
constexpr int kCommandTaken = 15;     // 0xFF once a command is taken
constexpr int kLastPan = 5;           // the pan value last written, for the 68000
constexpr int kCommandReady = 0xFFD;  // 0x88 while the 68000 offers commands
constexpr int kStereoByte = 0xFFE;
constexpr int kReadyByte = 0xFFF;     // 0x77 from the driver, 0xFF from the 68000

}  // namespace kbx2recomp::sound_program
