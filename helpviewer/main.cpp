// helpviewer: the help viewer program.
//
//   helpviewer [FILE [ID|KEYWORD]] [/EMBEDDING | /CONVERT | /Download=URL]
//
// FILE opens in a document window at topic ID or at the keyword's topic;
// "/CONVERT" compiles FILE instead; "/EMBEDDING" starts minimised without
// a document. A viewer that runs already gets the request and this one ends.
#include "helpviewer/QkHApp.h"

int main(int argc, char** argv)
{
    qk::viewer::QkHApp app;
    std::vector<qk::String> params(argv + 1, argv + argc);
    app.SetParams(std::move(params));
    return app.Main();
}
