// qvtool list: prints the index of an engine archive.
#include <cstdio>

#include "QvTool.h"
#include "core/FileArchives.h"
#include "kit/Sjis.h"

namespace {

const char kName[] = "list";

int RunList(const QvToolArgs& args) {
    const std::string& archive = args.operands[0];
    // IsToolInput reports the failure itself, so this only returns the exit status.
    if (!IsToolInput(kName, archive)) return 1;
    FILE* file = std::fopen(archive.c_str(), "rb");
    if (!file) return QvToolFail(kName, "cannot read " + archive);
    // The buffer is zeroed, so a file shorter than four bytes leaves zeros behind. kindBytes
    // records how many bytes were really read.
    char kind[4] = {};
    size_t kindBytes = std::fread(kind, 1, sizeof kind, file);
    // Rewinding lets ReadArchiveIndex read the header from the first byte again.
    std::rewind(file);
    // Line bases mean something only in script archives; any other file is listed as it is.
    ArchiveHeaderTest test =
        kindBytes == 4 && kind[3] == '0' ? ArchiveHeaderTest::kScripts : ArchiveHeaderTest::kNone;
    ArchiveIndexTable table;
    std::string problem;
    ArchiveIndexResult result = ReadArchiveIndex(file, test, &table, &problem);
    // A file whose fourth byte is '0' but whose header fails the script test is read again without
    // it. Because test is reset, its line bases then print as "-".
    if (result == ArchiveIndexResult::kNotThisKind) {
        std::rewind(file);
        test = ArchiveHeaderTest::kNone;
        result = ReadArchiveIndex(file, test, &table, &problem);
    }
    std::fclose(file);
    if (result != ArchiveIndexResult::kRead) return QvToolFail(kName, archive + ": " + problem);

    std::printf("%s: kind %c%c, %d records%s\n", archive.c_str(), kind[2], kind[3], table.count,
                table.scrambled ? ", scrambled" : "");
    for (int j = 0; j < table.count; ++j) {
        // Line bases are printed only if the script reading succeeded; otherwise a "-" stands in
        // the column.
        std::string lineBase = test == ArchiveHeaderTest::kScripts ? std::to_string(table.lineBases[j]) : "-";
        std::printf("%5d  %-32s  size %10u  offset %10u  line base %s\n", j,
                    SjisToUtf8(table.names[j]).c_str(), table.sizes[j], table.offsets[j], lineBase.c_str());
    }
    return 0;
}

const QvToolCommand kCommand(kName, "ARCHIVE", "print an engine archive's index", {}, 1, 1, RunList);

} // namespace
