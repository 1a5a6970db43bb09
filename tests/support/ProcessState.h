#pragma once

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace OmbrelicTest
{

// Runs from the folder `dir` while it lives, so that bare and relative names resolve there.
class WorkingFolder
{
  public:
    explicit WorkingFolder(const std::string& dir) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_old); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    std::filesystem::path m_old;
};

// Stands for a disk that fills up while it lives: no file the process writes grows past `bytes`,
// and a write past that fails (EFBIG; the signal it would raise is ignored meanwhile).
class FileSizeLimit
{
  public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_set = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        m_set = m_set && setrlimit(RLIMIT_FSIZE, &limit) == 0;
        if (!m_set)
            ADD_FAILURE() << "the file size limit could not be set";
    }
    ~FileSizeLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_old{};
    bool m_set = false;
    void (*m_oldHandler)(int) = SIG_DFL;
};

} // namespace OmbrelicTest
