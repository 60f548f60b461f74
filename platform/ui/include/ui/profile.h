#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/profile_store.h"

class wxFileConfig;

namespace qv {

// The optimizer's per-user settings in its configuration file, one group per section. Every write
// is stored at once, as the settings would be in a registry, so a crash loses nothing written
// before it. Reads never fail: a missing value, or one that is not of the type asked for, reads
// as the caller's default.
class CProfile : public ProfileStore {
public:
    // $XDG_CONFIG_HOME/Velbrook/Quorvane 3/QvMain.conf, with ~/.config in place of
    // $XDG_CONFIG_HOME when that is unset, empty or not an absolute path.
    static std::string DefaultPath();

    explicit CProfile(const std::string& path = DefaultPath());
    ~CProfile() override;
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback) const override;
    int32_t GetInt(const std::string& section, const std::string& key, int32_t fallback) const override;
    // The stored bytes, or false (and `bytes` emptied) when there are none or they are no valid
    // binary value.
    bool GetBinary(const std::string& section, const std::string& key, std::vector<uint8_t>& bytes) const;

    // Each returns whether the value reached the file.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value) override;
    bool WriteInt(const std::string& section, const std::string& key, int32_t value) override;
    bool WriteBinary(const std::string& section, const std::string& key, const std::vector<uint8_t>& bytes);
    bool DeleteValue(const std::string& section, const std::string& key);

    const std::string& Path() const { return m_path; }

private:
    // Writes the file, making its folder first: wx cannot write into a folder that is missing.
    bool Flush();

    std::string m_path;
    std::unique_ptr<wxFileConfig> m_config;
};

} // namespace qv
