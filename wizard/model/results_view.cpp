/*
 * Turns the encoding run's records into the results page. Each record becomes one row with the
 * source name and size, and either the output name and size or the reason it was not encoded. The
 * page also gets a summary sentence and the totals and averages of the sizes. Sizes come from the
 * supplied function or, when none is given, from GetFileSizeByPath. A size that cannot be read
 * leaves its cell empty and is not added to the sums.
 */
#include "wizard/results_view.h"

#include "wizard/file_size_text.h"

namespace qv {

namespace {

// The results page's text numbers. ResultsText maps each to its German words, and any other number
// gives an empty string.
enum {
    kProcessed = 13,
    kImage = 14,
    kImages = 15,
    kError = 16,
    kErrors = 17,
    kSkippedSame = 18,
    kSkippedDeclined = 19,
    kFailed = 20,
    kZeroBytes = 21,
    kHeaderSourceName = 22,
    kHeaderSourceSize = 23,
    kHeaderOutputName = 24,
    kHeaderOutputSize = 25,
};

// A running total over the files whose size could be read. Example: 3000 bytes over 2 files
// averages 1500. When no file was counted, Average shows the zero-bytes text instead of dividing
// by zero.
struct SizeSum {
    std::uint64_t bytes = 0;
    std::uint64_t files = 0;
    std::string Average() const {
        return files ? FormatFileSizeGrouped(bytes / files) : ResultsText(kZeroBytes);
    }
};

} // namespace

const char* ResultsText(int id) {
    switch (id) {
    case kProcessed:
        return "bearbeitet";
    case kImage:
        return "Bild";
    case kImages:
        return "Bilder";
    case kError:
    case kErrors:
    case kFailed:
        return "Fehler";
    case kSkippedSame:
        return "Übersprungen (Quelle und Ziel haben den gleichen Namen)";
    case kSkippedDeclined:
        return "Übersprungen ('Nein' zum Überschreiben)";
    case kZeroBytes:
        return "0 Bytes";
    case kHeaderSourceName:
        return "Originalname";
    case kHeaderSourceSize:
        return "Ogriginalgröße";
    case kHeaderOutputName:
        return "Otimierter Name";
    case kHeaderOutputSize:
        return "Optimierte Größe";
    default:
        return "";
    }
}

// Built once, in column order: source name, source size, output name, output size, then the reason
// column.
const std::array<const char*, kResultsColumns>& ResultsHeaders() {
    static const std::array<const char*, kResultsColumns> headers = {
        ResultsText(kHeaderSourceName), ResultsText(kHeaderSourceSize), ResultsText(kHeaderOutputName),
        ResultsText(kHeaderOutputSize), ResultsText(kFailed)};
    return headers;
}

ResultsView BuildResultsView(const std::vector<CEncodeResult>& records, const FileSizeFn& sizeOf) {
    const FileSizeFn size = sizeOf ? sizeOf : FileSizeFn(GetFileSizeByPath);
    ResultsView view;
    size_t failed = 0;
    SizeSum sources, outputs;
    for (const CEncodeResult& record : records) {
        ResultsRow row;
        // Any status other than done counts as a failure in the summary, skipped files included.
        row.encoded = record.m_status == ENCODE_DONE;
        if (!row.encoded) ++failed;
        row.cells[0] = FileNameOf(record.m_sourcePath);
        std::uint64_t bytes = 0;
        if (size(record.m_sourcePath, bytes)) {
            row.cells[1] = FormatFileSize(bytes);
            sources.bytes += bytes;
            ++sources.files;
        }
        switch (record.m_status) {
        case ENCODE_DONE:
            row.cells[2] = FileNameOf(record.m_outputPath);
            // The same bytes variable is reused here; it is only read after the size function
            // reports success.
            if (size(record.m_outputPath, bytes)) {
                row.cells[3] = FormatFileSize(bytes);
                outputs.bytes += bytes;
                ++outputs.files;
            }
            break;
        case ENCODE_SKIPPED_SAME:
            row.cells[4] = ResultsText(kSkippedSame);
            break;
        case ENCODE_SKIPPED_DECLINED:
            row.cells[4] = ResultsText(kSkippedDeclined);
            break;
        // Any status not named above shows the failed text.
        default:
            row.cells[4] = ResultsText(kFailed);
            break;
        }
        view.rows.push_back(std::move(row));
    }
    const size_t n = records.size();
    // Example: 3 records with 1 not done gives "3 Bilder bearbeitet 1 Fehler.".
    view.summary = std::to_string(n) + " " + ResultsText(n == 1 ? kImage : kImages) + " " +
                   ResultsText(kProcessed) + " " + std::to_string(failed) + " " +
                   ResultsText(failed == 1 ? kError : kErrors) + ".";
    // Each total counts only the files whose size could be read, so the source and output totals
    // can cover different numbers of files.
    view.sourceTotal = FormatFileSizeGrouped(sources.bytes);
    view.outputTotal = FormatFileSizeGrouped(outputs.bytes);
    view.sourceAverage = sources.Average();
    view.outputAverage = outputs.Average();
    return view;
}

} // namespace qv
