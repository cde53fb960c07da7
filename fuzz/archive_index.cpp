// Archive indexes from outside bytes: parsed from memory and read through a file stream.
#include <cstdio>

#include "core/FileArchives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The same bytes are parsed under each header test; an index that is refused is simply
    // skipped.
    for (ArchiveHeaderTest test :
         {ArchiveHeaderTest::kScripts, ArchiveHeaderTest::kPictures, ArchiveHeaderTest::kNone}) {
        ArchiveIndexTable table;
        std::string problem;
        if (ParseArchiveIndex(ByteReader(data, size), size, test, &table, &problem) !=
            ArchiveIndexResult::kRead)
            continue;
        for (int j = 0; j < table.count; ++j) {
            // Widened to 64 bits so that offset plus size cannot wrap before the check against the
            // input's length.
            if (uint64_t{table.offsets[j]} + table.sizes[j] > size) __builtin_trap();
            // A look-up by a record's own name may find it or an earlier namesake, never a later
            // record.
            if (FindArchiveRecord(table, table.names[j]) > j) __builtin_trap();
        }
    }
    if (size == 0) return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    ArchiveIndexTable table;
    std::string problem;
    ReadArchiveIndex(file, ArchiveHeaderTest::kNone, &table, &problem);
    std::fclose(file);
    return 0;
}
