// The 3-D model text file, as d3d_model_load reads it from a user's file,
// and the replay of what it yields into a recording, as the first draw of
// the model makes one (without a device, so nothing is drawn).

#include "graphics/Model3D.h"
#include "graphics/ModelFile.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

bool ReadModel(const uint8_t* data, size_t size)
{
    auto copy = fuzz::ExactCopy(data, size);
    return fuzz::Quietly(
        [&]
        {
            Model3D model;
            if (!ModelFile_Read(copy.get(), size, model.commands)) return false;
            model.Draw(0.0f, 0.0f, 0.0f, -1);
            fuzz::Check(model.recorders.size() == 1);
            const GraphicsRecorder& recording = *model.recorders[0];
            fuzz::Check(recording.triangles.count % 3 == 0 && recording.lines.count % 2 == 0);
            return true;
        });
}

std::vector<Bytes> ModelSeeds()
{
    return {
        fuzz::BytesOf("100\r\n1\r\n10     1.0000     2.0000     3.0000     4.0000     5.0000     6.0000"
                      "     1.0000     1.0000     0.0000     0.0000\r\n"),
        fuzz::BytesOf("100\n6\n0 5\n2 0 0 0\n3 1 0 0 255 1\n6 0 1 0 0 0 1\n9 1 1 0 0 0 1 1 1 65280 0.5\n1\n"),
        fuzz::BytesOf("100\n4\n11 0 0 0 10 10 10 1 1 1 24\n12 0 0 0 1 1 1 1 1 0 3\n13 0 0 0 2 2 2 1 1 8\n"
                      "15 0 0 0 4 4 1 2 2"),
        fuzz::BytesOf("100\n3\n0 2\n4 0 0 0 0.5 0.5\n5 1 1 1 1 1 16777215 1\n")};
}

const fuzz::Registration kTargets{
    {"model_file", ReadModel, ModelSeeds},
};

} // namespace
