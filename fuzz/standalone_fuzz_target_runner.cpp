// Replays inputs through a fuzz target's LLVMFuzzerTestOneInput without libFuzzer, so that
// the seed corpus and every saved crash input run in the normal (g++) test build.
//
//   tw_pdf_fuzzer_replay fuzz/corpus/pdf fuzz/regressions/pdf
//
// Each argument is a file or a folder; a folder's regular files are replayed in name order
// (sub-folders and hidden files are not). An input that crashes ends the program by the crash
// itself, under the sanitizers with their report. Prints one line per input and ends with
// "N passed, 0 failed"; a missing argument path fails.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
bool readFile(const std::filesystem::path& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    int missing = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path, error)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
                // Hidden files (.gitkeep) keep an empty folder in the repository.
                if (entry.is_regular_file(error) &&
                    entry.path().filename().string().rfind('.', 0) != 0) {
                    files.push_back(entry.path());
                }
            }
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else if (std::filesystem::is_regular_file(path, error)) {
            inputs.push_back(path);
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            ++missing;
        }
    }

    int passed = 0;
    for (const std::filesystem::path& path : inputs) {
        std::string bytes;
        if (!readFile(path, &bytes)) {
            std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
            ++missing;
            continue;
        }
        std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++passed;
    }
    std::printf("%d passed, %d failed\n", passed, missing);
    return missing == 0 ? 0 : 1;
}
