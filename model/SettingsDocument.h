#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Ombrelic
{

// One page's settings document: a small XML file in the settings folder that remembers the
// page's save folder. The metadata page uses env.xml with the element savepath, the variant
// page env_adjust.xml with saveadjustpath; the two files never influence each other.
//
// Every save writes exactly these bytes (UTF-8, CR LF line ends, one tab of indent; the path
// text with &, < and > escaped):
//   <?xml version="1.0" encoding="UTF-8"?>\r\n
//   <root>\r\n
//   \t<savepath>/out</savepath>\r\n
//   </root>\r\n
class SettingsDocument
{
  public:
    SettingsDocument(std::string fileName, std::string elementName);

    static SettingsDocument MetaClear(); // env.xml, savepath
    static SettingsDocument Adjust();    // env_adjust.xml, saveadjustpath

    const std::string& FileName() const { return m_strFileName; }
    const std::string& ElementName() const { return m_strElementName; }

    // settingsFolder + "/" + the file name.
    std::string FilePath(const std::string& settingsFolder) const;

    // The saved folder: the text of the first child of the page's element name under the
    // document's root, whatever the root is called; an empty text is a valid answer. Nothing
    // when the file is missing, unreadable, not well-formed or lacks the element; the caller
    // then uses the pictures folder. Never writes anything.
    std::optional<std::string> Load(const std::string& settingsFolder) const;
    // Load for use as the save folder: a folder that is not absolute ("../out", or "D:\out" from
    // another system) would be taken relative to wherever the program was started, so the
    // document then names none; an empty text stays empty.
    std::optional<std::string> LoadSaveFolder(const std::string& settingsFolder) const;
    // The same reading of a document's bytes.
    std::optional<std::string> ReadSavedFolder(std::string_view bytes) const;

    // Writes a fresh document holding savePath, under a temporary name in the settings folder
    // that is renamed over the file once complete, so a failed or interrupted save leaves the
    // previous file as it was and no temporary file behind. False when it could not be written.
    bool Save(const std::string& settingsFolder, const std::string& savePath) const;
    // The bytes a save writes.
    std::string DocumentText(const std::string& savePath) const;

  private:
    std::string m_strFileName;
    std::string m_strElementName;
};

} // namespace Ombrelic
