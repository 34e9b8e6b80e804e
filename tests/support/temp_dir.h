// A fresh folder per test, removed with everything in it afterwards.
#ifndef QUARNEL_TESTS_SUPPORT_TEMP_DIR_H
#define QUARNEL_TESTS_SUPPORT_TEMP_DIR_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarnel-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        // mkdtemp needs a writable, NUL-terminated buffer whose last six characters are XXXXXX. If
        // it fails, path_ stays empty, the destructor does nothing, and file() returns "/"
        // followed by the name.
        if (mkdtemp(buf.data()) != nullptr) path_ = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) {
            // This adds owner read, write and search to the top folder only, so remove_all can
            // still empty it after a test took those rights away. Errors go to ec, so the
            // destructor never throws.
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
            std::filesystem::remove_all(path_, ec);
        }
    }
    // Copying is deleted so that two objects can never remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // This is true only if the file opened and every byte was written.
    return bool(out);
}

inline std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses stop this being parsed as a function declaration. A file that can't be
    // opened gives an empty vector.
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
}

// Runs a shell command and returns what it printed on standard output.
inline std::string runCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose gives the shell's wait status, or -1. If popen failed, *status is left untouched.
    const int rc = pclose(p);
    if (status != nullptr) *status = rc;
    return out;
}

#endif
