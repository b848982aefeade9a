// A stand-in for a dialog program, started by the dialog tests in its place.
// It appends its arguments to the file named by FAKE_DIALOG_LOG (each on its
// own line with its line feeds written as "\n", a line "--end--" after the
// last), writes FAKE_DIALOG_ANSWER to
// its standard output and ends with the status FAKE_DIALOG_STATUS (0 when
// unset).

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (const char* logName = std::getenv("FAKE_DIALOG_LOG"))
    {
        if (FILE* log = std::fopen(logName, "a"))
        {
            for (int i = 1; i < argc; ++i)
            {
                for (const char* c = argv[i]; *c != '\0'; ++c)
                {
                    if (*c == '\n')
                        std::fputs("\\n", log);
                    else
                        std::fputc(*c, log);
                }
                std::fputc('\n', log);
            }
            std::fputs("--end--\n", log);
            std::fclose(log);
        }
    }
    if (const char* answer = std::getenv("FAKE_DIALOG_ANSWER")) std::fputs(answer, stdout);
    const char* status = std::getenv("FAKE_DIALOG_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}
