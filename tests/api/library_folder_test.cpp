// Where the library loads code from: its own folder as it was when the library
// was loaded, and plugin folders and files that others may write.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"

using namespace zrtest;

namespace {

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(LibraryFolder, TakenWhenLoadedThroughARelativePath) {
    // The host loads the library as "./libzrofdapi.so" and then changes directory
    // to a folder of its own before Init.
    TempDir elsewhere;
    const std::string out =
        Output("'" ZR_TEST_BINARY_DIR "/bin/zr_libdir_host' '" + LibDir() + "' '" + elsewhere.path() + "'");
    EXPECT_EQ(out, RealPath(LibDir()) + "/\n0\n");
}

class PluginFolderModes : public ApiTest {
protected:
    // A plugin folder with a copy of a test plugin, the folder and the file with
    // the given modes.
    ZRSharedPtr<ZRJson> InitWith(mode_t folderMode, mode_t fileMode) {
        m_folder.AddCores();
        m_dir = m_folder.AddPlugin("plugins", "zr_tp_trivial", "", true);
        chmod((m_dir + "/zr_tp_trivial.so").c_str(), fileMode);
        chmod(m_dir.c_str(), folderMode);
        return InitIn(m_folder.path());
    }
    void TearDown() override {
        ApiTest::TearDown();
        if (!m_dir.empty()) chmod(m_dir.c_str(), 0755);
    }
    std::string FolderWarning() const { return "Plugin folder(" + m_dir + "/) is writable by others"; }
    std::string FileWarning() const { return "Plugin file(" + m_dir + "/zr_tp_trivial.so) is writable by others"; }
    bool Loaded(const ZRSharedPtr<ZRJson>& result) const {
        const ZRJson* plugins = result ? result->GetArray("Plugins") : nullptr;
        return plugins && plugins->Size() == 1 && plugins->At(0)->GetBool("Status");
    }

    ApiFolder m_folder;
    std::string m_dir;
};

TEST_F(PluginFolderModes, OwnerOnlyWritesGiveNoWarning) {
    EXPECT_TRUE(Loaded(InitWith(0755, 0755)));
    EXPECT_FALSE(m_log.HasText(FolderWarning()));
    EXPECT_FALSE(m_log.HasText(FileWarning()));
}

TEST_F(PluginFolderModes, FolderWritableByOthersIsNamed) {
    EXPECT_TRUE(Loaded(InitWith(0777, 0755)));
    EXPECT_TRUE(m_log.Has(Level::Warning, FolderWarning()));
    EXPECT_FALSE(m_log.HasText(FileWarning()));
}

TEST_F(PluginFolderModes, FileWritableByOthersIsNamed) {
    EXPECT_TRUE(Loaded(InitWith(0755, 0757)));
    EXPECT_FALSE(m_log.HasText(FolderWarning()));
    EXPECT_TRUE(m_log.Has(Level::Warning, FileWarning()));
}

}  // namespace
