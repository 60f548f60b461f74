#include "ui/profile.h"

#include <wx/base64.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <cstdlib>

#include "ui/profile_text_model.h"

namespace qv {

namespace {

// The profile's strings hold the file's bytes, one a character: wx then moves the UTF-8 of the
// file and of the callers through unchanged, and no conversion can fail on the way in or out.
wxString FileText(const std::string& bytes) {
    return wxString::From8BitData(bytes.data(), bytes.size());
}

std::string FileBytes(const wxString& text) {
    const wxScopedCharBuffer bytes = text.To8BitData();
    return std::string(bytes.data(), bytes.length());
}

// A value's place in the file: its section's group, then its key.
wxString EntryPath(const std::string& section, const std::string& key) {
    return "/" + FileText(section) + "/" + FileText(key);
}

std::string ToUtf8(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

} // namespace

std::string CProfile::DefaultPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (configHome && configHome[0] == '/') {
        folder = configHome;
    } else {
        const char* home = std::getenv("HOME");
        folder = (home && home[0] ? std::string(home) : ToUtf8(wxGetHomeDir())) + "/.config";
    }
    return folder + "/Velbrook/Quorvane 3/QvMain.conf";
}

CProfile::CProfile(const std::string& path) : m_path(path) {
    // wx is handed only the lines it reads as meant: a line of junk, a value without a name or a
    // file grown huge would stop it in an assertion or hold up the start. What is left out reads
    // as the callers' defaults and is gone from the file at the next write. A missing or
    // unreadable file starts an empty profile.
    const std::string text = ReadCleanProfile(path);
    wxMemoryInputStream stream(text.data(), text.size());
    wxLogNull quiet;
    m_config = std::make_unique<wxFileConfig>(stream, wxConvISO8859_1);
    // Every write reaches the file at once; there is nothing left to write at the end.
    m_config->DisableAutoSave();
    // Stored folders may hold a '$'; they are texts, not shell words.
    m_config->SetExpandEnvVars(false);
}

CProfile::~CProfile() = default;

std::string CProfile::GetString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
    wxString value;
    if (!m_config->Read(EntryPath(section, key), &value)) return fallback;
    return FileBytes(value);
}

int32_t CProfile::GetInt(const std::string& section, const std::string& key, int32_t fallback) const {
    wxString text;
    int32_t value = 0;
    if (!m_config->Read(EntryPath(section, key), &text) || !ParseProfileInt(FileBytes(text), value))
        return fallback;
    return value;
}

bool CProfile::GetBinary(const std::string& section, const std::string& key,
                         std::vector<uint8_t>& bytes) const {
    bytes.clear();
    wxString text;
    if (!m_config->Read(EntryPath(section, key), &text)) return false;
    // wx reads text that is no base64 as no bytes and calls that a success.
    wxMemoryBuffer buffer = wxBase64Decode(text);
    if (buffer.GetDataLen() == 0 && !text.empty()) return false;
    const auto* data = static_cast<const uint8_t*>(buffer.GetData());
    bytes.assign(data, data + buffer.GetDataLen());
    return true;
}

bool CProfile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    return m_config->Write(EntryPath(section, key), FileText(value)) && Flush();
}

bool CProfile::WriteInt(const std::string& section, const std::string& key, int32_t value) {
    return m_config->Write(EntryPath(section, key), long(value)) && Flush();
}

bool CProfile::WriteBinary(const std::string& section, const std::string& key,
                           const std::vector<uint8_t>& bytes) {
    wxMemoryBuffer buffer;
    buffer.AppendData(bytes.data(), bytes.size());
    return m_config->Write(EntryPath(section, key), buffer) && Flush();
}

bool CProfile::DeleteValue(const std::string& section, const std::string& key) {
    return m_config->DeleteEntry(EntryPath(section, key), false) && Flush();
}

bool CProfile::Flush() {
    wxLogNull quiet;
    const wxFileName file(wxString::FromUTF8(m_path));
    if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    // A copy beside the file replaces it whole once written: a failed write leaves the old file.
    wxTempFileOutputStream out(file.GetFullPath());
    return out.IsOk() && m_config->Save(out, wxConvISO8859_1) && out.Commit();
}

} // namespace qv
