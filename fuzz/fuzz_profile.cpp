// Feeds arbitrary records to the profile decoder. The input is the record before the scramble, so
// the fuzzer works on the layout rather than on XOR noise. Beyond not crashing, a record that reads
// whole must read whole again once written back, with the same bytes.
#include "engine/Log.h"
#include "persistence/BinaryStream.h"
#include "persistence/Profile.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
const std::string kUdid = "0123456789ABCDEF0123456789ABCDEF01234567";

std::vector<uint8_t> Written(const Profile& profile) {
    ByteWriter w;
    const auto length = size_t(profile.WriteToStream(w));
    return {w.Buffer().begin(), w.Buffer().begin() + std::ptrdiff_t(length)};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetEcho(false);  // every broken section logs; the fuzzer's own output is what counts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every record starts with its identifier; the rest is what the fuzzer chooses.
    std::vector<uint8_t> bytes(kUdid.begin(), kUdid.end());
    bytes.insert(bytes.end(), data, data + size);
    Profile::Encrypt(kUdid, bytes);
    std::string error;
    bool whole = false;
    auto profile = Profile::Load(kUdid, bytes, platform::DateTime::MinValue, false, &error, &whole);
    if (!profile || !whole) return 0;

    std::vector<uint8_t> again = Written(*profile);
    Profile::Encrypt(kUdid, again);
    bool wholeAgain = false;
    auto reread = Profile::Load(kUdid, again, platform::DateTime::MinValue, false, &error, &wholeAgain);
    if (!reread || !wholeAgain || Written(*reread) != Written(*profile)) std::abort();
    return 0;
}
