#include "ui/profile.h"

#include <wx/base64.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdlib>

namespace qv {

namespace {

// A value's place in the file: its section's group, then its key.
wxString EntryPath(const std::string& section, const std::string& key) {
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key);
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
    // An unreadable file starts an empty profile; wx's complaint about it would open a log window.
    wxLogNull quiet;
    m_config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(path),
                                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    // Stored folders may hold a '$'; they are texts, not shell words.
    m_config->SetExpandEnvVars(false);
}

CProfile::~CProfile() = default;

std::string CProfile::GetString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
    wxString value;
    if (!m_config->Read(EntryPath(section, key), &value)) return fallback;
    return ToUtf8(value);
}

int32_t CProfile::GetInt(const std::string& section, const std::string& key, int32_t fallback) const {
    wxString text;
    int32_t value = 0;
    if (!m_config->Read(EntryPath(section, key), &text) || !ParseProfileInt(ToUtf8(text), value))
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
    return m_config->Write(EntryPath(section, key), wxString::FromUTF8(value)) && Flush();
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
    return m_config->Flush();
}

} // namespace qv
