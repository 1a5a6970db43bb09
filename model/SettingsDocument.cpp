#include "SettingsDocument.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TemporaryOutputFile.h"
#include "platform/UniqueFd.h"

namespace Ombrelic
{

namespace
{

// Every save starts from this text (53 bytes), so nothing else a file held survives a save.
constexpr char kTemplate[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root></root>";

// Collects what pugixml writes, turning its LF line ends into CR LF. pugixml writes no CR of its
// own but leaves one in the text as it is, and a reader turns a bare CR into LF: so a CR here
// comes from the path and is written as a character reference, to be read back unchanged.
class CrLfWriter : public pugi::xml_writer
{
  public:
    void write(const void* data, size_t size) override
    {
        const char* bytes = static_cast<const char*>(data);
        for (size_t i = 0; i < size; ++i) {
            if (bytes[i] == '\r') {
                m_text += "&#13;";
                continue;
            }
            if (bytes[i] == '\n')
                m_text += '\r';
            m_text += bytes[i];
        }
    }
    std::string Take() { return std::move(m_text); }

  private:
    std::string m_text;
};

std::string Serialize(const std::string& elementName, const std::string& savePath)
{
    pugi::xml_document document;
    // The declaration is parsed as a node so that it is written back as the template has it
    // (pugixml would otherwise write one without the encoding).
    document.load_buffer(kTemplate, sizeof(kTemplate) - 1,
                         pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
    document.document_element().append_child(elementName.c_str()).text().set(savePath.c_str());
    CrLfWriter writer;
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    return writer.Take();
}

// The whole file, or nothing when it cannot be read. Only a regular file counts: a folder or a
// pipe of that name must neither block the start of the page nor confuse the parser.
std::optional<std::string> ReadRegularFile(const std::string& path)
{
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {
    };
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace

SettingsDocument::SettingsDocument(std::string fileName, std::string elementName)
    : m_strFileName(std::move(fileName)), m_strElementName(std::move(elementName))
{
}

SettingsDocument SettingsDocument::MetaClear()
{
    return SettingsDocument("env.xml", "savepath");
}

SettingsDocument SettingsDocument::Adjust()
{
    return SettingsDocument("env_adjust.xml", "saveadjustpath");
}

std::string SettingsDocument::FilePath(const std::string& settingsFolder) const
{
    return settingsFolder + "/" + m_strFileName;
}

std::optional<std::string> SettingsDocument::Load(const std::string& settingsFolder) const
{
    const std::optional<std::string> bytes = ReadRegularFile(FilePath(settingsFolder));
    if (!bytes)
        return std::nullopt;
    return ReadSavedFolder(*bytes);
}

std::optional<std::string> SettingsDocument::LoadSaveFolder(const std::string& settingsFolder) const
{
    std::optional<std::string> saved = Load(settingsFolder);
    if (saved && !saved->empty() && saved->front() != '/')
        saved.reset();
    return saved;
}

std::optional<std::string> SettingsDocument::ReadSavedFolder(std::string_view bytes) const
{
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size()))
        return std::nullopt;
    const pugi::xml_node element = document.document_element().child(m_strElementName.c_str());
    if (!element)
        return std::nullopt;
    return std::string(element.text().get());
}

bool SettingsDocument::Save(const std::string& settingsFolder, const std::string& savePath) const
{
    // Beside the file as FilePath names it (an empty folder is the root, as there).
    TemporaryOutputFile file(settingsFolder + "/");
    return file.Write(DocumentText(savePath)) && file.Commit(FilePath(settingsFolder));
}

std::string SettingsDocument::DocumentText(const std::string& savePath) const
{
    return Serialize(m_strElementName, savePath);
}

} // namespace Ombrelic
