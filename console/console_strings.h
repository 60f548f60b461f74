#pragma once

namespace qv {

// The console's string table, UTF-8, looked up by number. An unknown number gives the empty text.
const char* LoadConsoleString(int id);

// The numbers of the texts the program prints.
enum ConsoleString {
    IDS_USAGE = 1,
    IDS_EXAMPLES = 2,
    IDS_EXAMPLE_J2K_TEXT = 3,
    IDS_EXAMPLE_JPG_TEXT = 4,
    IDS_EXAMPLE_J2K = 5,
    IDS_EXAMPLE_JPG = 6,
    IDS_SUPPORT = 7,
    IDS_ERROR = 8,
    IDS_NO_ACCESS = 9,
    IDS_AS_INPUT = 10,
    IDS_LOAD_FAILED = 11,
    IDS_FAILED = 12,
    IDS_READING = 13,
    IDS_WRITING = 14,
    IDS_SUCCEEDED = 15,
    IDS_WRITE_FAILED = 16,
    IDS_AS_OUTPUT = 17,
    IDS_INIT_FAILED = 18,
    IDS_COMMAND = 20,
    IDS_INPUT_MISSING = 21,
    IDS_OUTPUT_MISSING = 22,
    IDS_INPUT = 23,
    IDS_OUTPUT = 24,
    IDS_QUALITY = 25,
    IDS_QUALITY_DEFAULT = 26,
    IDS_NO_TARGET_FORMAT = 27,
    IDS_DONE = 28,
    IDS_NOT_DONE = 29,
    IDS_PRODUCT = 30,
    IDS_VERSION = 31,
    IDS_COPYRIGHT = 32,
    IDS_FILE = 33,
    IDS_FILES = 34,
};

} // namespace qv
