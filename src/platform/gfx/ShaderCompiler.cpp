/*
 * Turns the HLSL of one shader stage into GLSL text plus a table that ties each used constant to
 * registers and a GL uniform name. A call checks its arguments, prepares the front end once in the
 * calling process, then packs the request into bytes for a worker process. There the source goes
 * to SPIR-V, the reflected program has its interface renamed and its constants placed, and the
 * GLSL is emitted last, because names and decorations must be settled by then. The answer comes
 * back as bytes whose field order the encoding and decoding sides must share. A failure ends as an
 * error text and an empty result.
 */
#include "platform/gfx/ShaderCompiler.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross_c.h>

#include "platform/WorkerProcess.h"

namespace gfx
{

// AddClipSpaceConventions spells this same name out inside the GLSL it inserts, so the two must
// change together or the upload finds no uniform.
const char* const kPixelShiftUniform = "qbPixelShift_";
const std::chrono::milliseconds kTranslationTimeLimit{20000};

namespace
{

// Attribute locations of the device's vertex layouts (see GLFixedFunction.h);
// other semantics take the locations after them and read the defaults.
constexpr uint32_t kFirstSpareLocation = 4;

// Splitting off the index lets COLOR and COLOR0 meet: both give base COLOR, index 0 and the Name
// COLOR0.
struct Semantic
{
    std::string base; // upper case, without the index
    uint32_t index = 0;
    std::string Name() const { return base + std::to_string(index); }
};

// Upper-cases the text and cuts its trailing digits: "texcoord12" gives base TEXCOORD and index
// 12. Null text gives an empty base and index 0.
Semantic ParseSemantic(const char* text)
{
    Semantic s;
    std::string t = text ? text : "";
    for (char& c : t)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    size_t digits = t.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(t[digits - 1])))
        --digits;
    s.base = t.substr(0, digits);
    // One to three digits cannot overflow stoul; with no digits the call would throw, hence the
    // first test.
    if (digits < t.size() && t.size() - digits < 4) s.index = uint32_t(std::stoul(t.substr(digits)));
    return s;
}

// Answers -1 for a semantic without a place in the device's layouts, which tells
// LinkStageInterface to use a spare location. Any index but 0 counts as such, so TEXCOORD1 is not
// location 3.
int FixedLocation(const Semantic& s)
{
    if (s.index != 0) return -1;
    if (s.base == "POSITION") return 0;
    if (s.base == "NORMAL") return 1;
    if (s.base == "COLOR") return 2;
    if (s.base == "TEXCOORD") return 3;
    return -1;
}

// Parsing and linking take the same flags, so both steps apply the same HLSL and SPIR-V rules.
constexpr auto kHlslMessages = EShMessages(EShMsgSpvRules | EShMsgReadHlsl | EShMsgHlslDX9Compatible);

// Parses one stage's HLSL source as every translation does.
bool ParseHlsl(glslang::TShader& shader, const char* source, size_t length, const char* entryPoint,
               EShLanguage stage)
{
    // The shader keeps pointers to these arrays rather than copies, so they have to live until
    // parse() below has run. The explicit length means the source needs no terminating zero.
    const char* strings[] = {source};
    const int lengths[] = {int(length)};
    shader.setStringsWithLengths(strings, lengths, 1);
    shader.setEntryPoint(entryPoint);
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1(); // keeps the semantics for the stage linking below
    shader.setAutoMapLocations(true);
    shader.setAutoMapBindings(true);
    return shader.parse(GetDefaultResources(), 100, false, kHlslMessages);
}

// The front end builds its tables of built-in functions, for every stage at
// once, on its first parse, which costs many times what a translation does.
// One parse of a fixed source here, before the translator process is forked,
// leaves the tables for that process to inherit, and for each fresh one
// after a translation stopped it.
void StartFrontEnd()
{
    // Concurrent first callers wait here until the one running the lambda is done, so none goes on
    // with half-built tables.
    static std::once_flag started;
    std::call_once(started,
                   []
                   {
                       glslang::InitializeProcess();
                       const std::string_view source = "float4 main() : COLOR0 { return 0; }";
                       glslang::TShader shader(EShLangFragment);
                       // The parse result is ignored, since its side effect on the front end's
                       // tables is what counts.
                       ParseHlsl(shader, source.data(), source.size(), "main", EShLangFragment);
                   });
}

// The HLSL front end, once started, to SPIR-V; false with the log in `errors`.
bool HlslToSpirv(const char* source, size_t length, const char* entryPoint, EShLanguage stage,
                 std::vector<uint32_t>* spirv, std::string* errors, std::string* warnings)
{
    glslang::TShader shader(stage);
    if (!ParseHlsl(shader, source, length, entryPoint, stage))
    {
        *errors = shader.getInfoLog();
        return false;
    }
    // Declared after the shader so that it is destroyed first: a linked program refers to its
    // shaders and must not outlive them.
    glslang::TProgram program;
    program.addShader(&shader);
    // A single stage is linked too, because getIntermediate() below hands out the linked program's
    // form of it.
    if (!program.link(kHlslMessages))
    {
        *errors = program.getInfoLog();
        return false;
    }
    // Parse and link failures return before this line, so their logs go to `errors` alone.
    if (warnings) *warnings = shader.getInfoLog();
    glslang::SpvOptions options;
    options.disableOptimizer = true;
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*program.getIntermediate(stage), *spirv, &logger, &options);
    // The generator returns no status; an empty word list is taken as its failure.
    if (spirv->empty())
    {
        *errors = logger.getAllMessages();
        return false;
    }
    return true;
}

// One SPIRV-Cross run over one stage. The context owns the compiler, the resource lists and the
// strings obtained from it, so the destructor frees them all at once and copying is forbidden, as
// two owners would free it twice. Use a fresh object for each Run: the context pointer and the
// register counters are not reset.
class Translation
{
  public:
    explicit Translation(ShaderStage stage) : stage_(stage) {}
    ~Translation()
    {
        if (context_) spvc_context_destroy(context_);
    }
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

    // The steps depend on their order: options, names and decorations have to be in place before
    // the compile call, which writes them into the text. On failure `code` may already hold some
    // constants; Translate clears it.
    bool Run(const std::vector<uint32_t>& spirv, ShaderCode* code, std::string* errors)
    {
        // Without a context there is no last error to ask for, hence the fixed text.
        if (spvc_context_create(&context_) != SPVC_SUCCESS)
            return Fail("cannot start the translator", errors);
        spvc_parsed_ir ir = nullptr;
        // The compiler takes over the parsed module, so `ir` must not be used after this.
        if (spvc_context_parse_spirv(context_, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
            spvc_context_create_compiler(context_, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                         &compiler_) != SPVC_SUCCESS)
            return Fail(spvc_context_get_last_error_string(context_), errors);
        SetOptions();
        // When BuildConstants has written its own message, Fail keeps it and the library's error
        // text passed here is dropped.
        if (!LinkStageInterface() || !BuildConstants(code, errors)) return Fail(LastError(), errors);
        const char* glsl = nullptr;
        if (spvc_compiler_compile(compiler_, &glsl) != SPVC_SUCCESS) return Fail(LastError(), errors);
        code->stage = stage_;
        // Copied into the result because the text belongs to the context and goes away with this
        // object.
        code->glsl = glsl;
        if (stage_ == ShaderStage::Vertex) AddClipSpaceConventions(&code->glsl);
        return true;
    }

  private:
    std::string LastError() const { return spvc_context_get_last_error_string(context_); }
    // Returns false in each case so that callers can report and leave in one statement. The first
    // message wins, since it names the cause more closely than a later general one.
    static bool Fail(const std::string& text, std::string* errors)
    {
        if (!errors->empty()) return false;
        errors->assign(text.empty() ? std::string_view("shader translation failed") : std::string_view(text));
        errors->push_back('\n');
        return false;
    }

    void SetOptions()
    {
        spvc_compiler_options options = nullptr;
        spvc_compiler_create_compiler_options(compiler_, &options);
        spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
        // GLSL 330 has no binding layout qualifier of its own, so the output must not lean on the
        // extension that adds it.
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION,
                                       SPVC_FALSE);
        // Constant buffers come out as plain struct uniforms, whose members GL knows as
        // "instance.member"; AddMember builds glName in that form.
        spvc_compiler_options_set_bool(
            options, SPVC_COMPILER_OPTION_GLSL_EMIT_UNIFORM_BUFFER_AS_PLAIN_UNIFORMS, SPVC_TRUE);
        spvc_compiler_install_compiler_options(compiler_, options);
    }

    // The list belongs to the library and must not be freed; with `count` preset to 0, a failed
    // query reads as an empty list.
    const spvc_reflected_resource* List(spvc_resources resources, spvc_resource_type type, size_t* count)
    {
        const spvc_reflected_resource* list = nullptr;
        *count = 0;
        spvc_resources_get_resource_list_for_type(resources, type, &list, count);
        return list;
    }

    // Vertex inputs sit at the device's attribute locations; what one stage
    // hands the next is named by its semantic so that GL links them by name.
    bool LinkStageInterface()
    {
        spvc_resources resources = nullptr;
        if (spvc_compiler_create_shader_resources(compiler_, &resources) != SPVC_SUCCESS) return false;
        size_t count = 0;
        const spvc_reflected_resource* inputs = List(resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, &count);
        // Spare locations are dealt out in the order of the input list: POSITION, TEXCOORD1,
        // NORMAL, COLOR1 get 0, 4, 1, 5.
        uint32_t spare = kFirstSpareLocation;
        for (size_t i = 0; i < count; ++i)
        {
            Semantic s = ParseSemantic(
                spvc_compiler_get_decoration_string(compiler_, inputs[i].id, SpvDecorationUserSemantic));
            if (stage_ == ShaderStage::Vertex)
            {
                int location = FixedLocation(s);
                spvc_compiler_set_decoration(compiler_, inputs[i].id, SpvDecorationLocation,
                                             location >= 0 ? uint32_t(location) : spare++);
            }
            else
            {
                // A remaining location would take precedence over the name when GL matches the
                // stages. The name must be built as for the vertex outputs below: COLOR becomes
                // qbv_COLOR0 on both sides.
                spvc_compiler_unset_decoration(compiler_, inputs[i].id, SpvDecorationLocation);
                spvc_compiler_set_name(compiler_, inputs[i].id, ("qbv_" + s.Name()).c_str());
            }
        }
        // Pixel outputs are left as the front end numbered them; the rest concerns what the vertex
        // stage hands on.
        if (stage_ != ShaderStage::Vertex) return true;
        const spvc_reflected_resource* outputs = List(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &count);
        for (size_t i = 0; i < count; ++i)
        {
            Semantic s = ParseSemantic(
                spvc_compiler_get_decoration_string(compiler_, outputs[i].id, SpvDecorationUserSemantic));
            spvc_compiler_unset_decoration(compiler_, outputs[i].id, SpvDecorationLocation);
            // The position has to become gl_Position, because AddClipSpaceConventions rewrites
            // that variable at the end of main.
            if (s.base == "POSITION" || s.base == "SV_POSITION")
                spvc_compiler_set_decoration(compiler_, outputs[i].id, SpvDecorationBuiltIn,
                                             SpvBuiltInPosition);
            else
                spvc_compiler_set_name(compiler_, outputs[i].id, ("qbv_" + s.Name()).c_str());
        }
        return true;
    }

    // Float registers: explicit register(cN) reaches the translated program
    // as an offset of 16·N; other constants take the next free registers.
    uint32_t PlaceFloat(uint32_t offset, uint32_t count)
    {
        // Offset 32 asks for register 2, while offset 20 is inside a register and asks for the
        // next free one.
        uint32_t wanted = offset % 16 == 0 ? offset / 16 : nextFloat_;
        auto overlaps = [this, count](uint32_t first)
        {
            // Ranges are half open: with 0 to 4 taken, a constant starting at 4 does not collide,
            // one starting at 3 does.
            for (auto& range : usedFloat_)
                if (first < range.second && range.first < first + count) return true;
            return false;
        };
        // nextFloat_ lies at or past the end of each range placed so far. With registers 0 to 3
        // taken, a single register wanted at 2 moves to 4, and nextFloat_ becomes 5.
        if (overlaps(wanted)) wanted = nextFloat_;
        while (overlaps(wanted))
            ++wanted;
        usedFloat_.emplace_back(wanted, wanted + count);
        // The mark never moves back, so after a constant at register 10 the fallback goes on at 11
        // and leaves the gap below unfilled.
        nextFloat_ = std::max(nextFloat_, wanted + count);
        return wanted;
    }

    // Builds the table entry of one struct member and gives it registers. True also covers members
    // left out of the table, such as arrays of arrays and types without a register set; false
    // means that the registers ran out and `errors` says so.
    bool AddMember(spvc_type_id structId, spvc_type structType, uint32_t member, const std::string& instance,
                   ShaderCode* code, std::string* errors)
    {
        spvc_type type =
            spvc_compiler_get_type_handle(compiler_, spvc_type_get_member_type(structType, member));
        ShaderConstantInfo c;
        c.name = spvc_compiler_get_member_name(compiler_, structId, member);
        c.glName = instance + "." + c.name;
        // A vector counts as one column here: float3 gives vectorSize 3 and glColumns 1.
        uint32_t vectorSize = spvc_type_get_vector_size(type), glColumns = spvc_type_get_columns(type);
        c.elements =
            spvc_type_get_num_array_dimensions(type) > 0 ? spvc_type_get_array_dimension(type, 0) : 1;
        if (c.elements == 0 || spvc_type_get_num_array_dimensions(type) > 1) return true;
        spvc_basetype base = spvc_type_get_basetype(type);
        c.glColumns = uint8_t(glColumns);
        c.glRows = uint8_t(vectorSize);
        c.rows = 1;
        c.columns = vectorSize;
        c.componentsPerRegister = uint8_t(vectorSize);
        c.constantClass = c.elements == 1 && vectorSize == 1 ? ConstantClass::Scalar : ConstantClass::Vector;
        if (glColumns > 1)
        {
            // Matrices of other base types are left out of the table without an error.
            if (base != SPVC_BASETYPE_FP32) return true;
            // HLSL rows are the program's matrix columns; the default column-major
            // packing puts one HLSL column, a GL row, in each register.
            bool columnMajor = spvc_compiler_has_member_decoration(compiler_, structId, member,
                                                                   SpvDecorationRowMajor) != SPVC_FALSE;
            // An HLSL float4x3 arrives with 4 GL columns of 3 components. In the default packing
            // it takes 3 registers of 4 components and needs a transpose; declared row_major it
            // takes 4 registers of 3 components and needs none.
            c.rows = glColumns;
            c.constantClass = columnMajor ? ConstantClass::MatrixColumns : ConstantClass::MatrixRows;
            c.glTranspose = columnMajor;
            c.registersPerElement = uint8_t(columnMajor ? vectorSize : glColumns);
            c.componentsPerRegister = uint8_t(columnMajor ? glColumns : vectorSize);
        }
        // Size of the value tightly packed at 4 bytes a component, not by register: float3 a[2]
        // gives 1 * 3 * 4 * 2 = 24 bytes.
        c.bytes = c.rows * c.columns * 4 * c.elements;
        c.registerCount = c.registersPerElement * c.elements;
        uint32_t offset = 0;
        spvc_compiler_type_struct_member_offset(compiler_, structType, member, &offset);
        // Holds for the integer case; the float and boolean cases replace it.
        uint32_t limit = kIntRegisters;
        switch (base)
        {
        case SPVC_BASETYPE_FP32:
            c.type = ConstantType::Float;
            c.registerSet = RegisterSet::Float4;
            c.registerIndex = PlaceFloat(offset, c.registerCount);
            limit = stage_ == ShaderStage::Vertex ? kVertexFloatRegisters : kPixelFloatRegisters;
            break;
        case SPVC_BASETYPE_INT32:
            c.type = ConstantType::Int;
            c.registerSet = RegisterSet::Int4;
            // Integers are numbered in the order they are met, across all blocks of the stage;
            // unlike floats, their offset plays no part.
            c.registerIndex = nextInt_;
            nextInt_ += c.registerCount;
            break;
        // The front end stores an HLSL bool in a constant buffer as an unsigned integer, so both
        // base types lead here. A bool2 b[3] takes 2 registers an element, 6 in all, which
        // replaces the count worked out above.
        case SPVC_BASETYPE_UINT32:
        case SPVC_BASETYPE_BOOLEAN:
            // One boolean a register.
            c.type = ConstantType::Bool;
            c.registerSet = RegisterSet::Bool;
            c.registersPerElement = uint8_t(vectorSize);
            c.componentsPerRegister = 1;
            c.registerCount = vectorSize * c.elements;
            c.registerIndex = nextBool_;
            nextBool_ += c.registerCount;
            limit = kBoolRegisters;
            break;
        default:
            return true;
        }
        // The sum is the first register after the constant, so one that ends exactly at the limit
        // still fits.
        if (c.registerIndex + c.registerCount > limit)
        {
            *errors = "error: constant '" + c.name + "' needs more registers than shader model 3.0 has\n";
            return false;
        }
        code->constants.push_back(std::move(c));
        return true;
    }

    // Fills the table from what the shader really uses, so unused constants neither appear nor
    // take registers. It also renames the blocks, which must happen before Run compiles. False
    // without a message means a library error, for which Run adds the text.
    bool BuildConstants(ShaderCode* code, std::string* errors)
    {
        spvc_resources resources = nullptr;
        spvc_set active = nullptr;
        if (spvc_compiler_get_active_interface_variables(compiler_, &active) != SPVC_SUCCESS ||
            spvc_compiler_create_shader_resources_for_active_variables(compiler_, &resources, active) !=
                SPVC_SUCCESS)
            return false;
        size_t count = 0;
        const spvc_reflected_resource* blocks = List(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &count);
        for (size_t b = 0; b < count; ++b)
        {
            // The stage is part of the name because GL merges equally named uniforms of the two
            // stages of a program. The first block has no number, the second vertex block is
            // qbVertexConstants1.
            std::string instance =
                (stage_ == ShaderStage::Vertex ? "qbVertexConstants" : "qbPixelConstants") +
                (b == 0 ? std::string() : std::to_string(b));
            spvc_compiler_set_name(compiler_, blocks[b].id, instance.c_str());
            spvc_compiler_set_name(compiler_, blocks[b].base_type_id, (instance + "_t").c_str());
            spvc_type structType = spvc_compiler_get_type_handle(compiler_, blocks[b].base_type_id);
            const spvc_buffer_range* ranges = nullptr;
            size_t rangeCount = 0;
            spvc_compiler_get_active_buffer_ranges(compiler_, blocks[b].id, &ranges, &rangeCount);
            // Marking members first adds each one once and in declaration order, however the
            // ranges are sorted, which keeps the register numbering stable.
            std::vector<bool> used(spvc_type_get_num_member_types(structType), false);
            for (size_t r = 0; r < rangeCount; ++r)
                if (ranges[r].index < used.size()) used[ranges[r].index] = true;
            for (uint32_t m = 0; m < used.size(); ++m)
                if (used[m] && !AddMember(blocks[b].base_type_id, structType, m, instance, code, errors))
                    return false;
        }
        const spvc_reflected_resource* samplers = List(resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &count);
        for (size_t i = 0; i < count; ++i)
        {
            ShaderConstantInfo c;
            // A sampler stands outside the blocks, so its GL name has no instance prefix.
            c.name = samplers[i].name;
            c.glName = samplers[i].name;
            c.registerSet = RegisterSet::Sampler;
            // The binding carries the sampler register, so it must be read before the decoration
            // is removed below; afterwards the table is what still holds the number.
            c.registerIndex = spvc_compiler_get_decoration(compiler_, samplers[i].id, SpvDecorationBinding);
            c.registerCount = 1;
            c.constantClass = ConstantClass::Object;
            c.type = ConstantType::Sampler2D;
            c.bytes = 4;
            if (c.registerIndex >= 16)
            {
                *errors = "error: sampler '" + c.name + "' is beyond s15\n";
                return false;
            }
            spvc_compiler_unset_decoration(compiler_, samplers[i].id, SpvDecorationBinding);
            code->constants.push_back(std::move(c));
        }
        return true;
    }

    // The device's clip space: z from 0 to w and pixel centres on whole
    // coordinates, y growing downwards; GL's is flipped, half a pixel off and
    // has z from -w (the same last step as the fixed-function programs).
    static void AddClipSpaceConventions(std::string* glsl)
    {
        // The searches run from the back because main comes last in the emitted text, which makes
        // the last brace its closing one.
        size_t main = glsl->rfind("void main()");
        size_t end = glsl->rfind('}');
        if (main == std::string::npos || end == std::string::npos || end < main) return;
        // The text goes in at the end first: inserting before main first would shift `end`. With w
        // = 2, z = 0 becomes -2 and z = 2 stays 2, the two ends of GL's range. The shift is
        // multiplied by w so that the later division by w leaves it the same at any depth.
        glsl->insert(end, "    gl_Position = vec4(gl_Position.x + gl_Position.w * qbPixelShift_.x, "
                          "-gl_Position.y + gl_Position.w * qbPixelShift_.y, "
                          "2.0 * gl_Position.z - gl_Position.w, gl_Position.w);\n");
        glsl->insert(main, "uniform vec2 qbPixelShift_;\n\n");
    }

    ShaderStage stage_;
    spvc_context context_ = nullptr;
    spvc_compiler compiler_ = nullptr;
    // Float register ranges already given out, as first register and one past the last.
    std::vector<std::pair<uint32_t, uint32_t>> usedFloat_;
    uint32_t nextFloat_ = 0, nextInt_ = 0, nextBool_ = 0;
};

} // namespace

namespace
{

// The translation of one stage in this process.
Result Translate(const std::string& source, const std::string& entryPoint, ShaderStage stage,
                 ShaderCode* code, std::string* errors, std::string* warnings)
{
    std::vector<uint32_t> spirv;
    if (!HlslToSpirv(source.c_str(), source.size(), entryPoint.c_str(),
                     stage == ShaderStage::Vertex ? EShLangVertex : EShLangFragment, &spirv, errors,
                     warnings))
        return Err::InvalidCall;
    Translation translation(stage);
    // Run can fail after some constants were added, so the half-filled result is replaced by an
    // empty one.
    if (!translation.Run(spirv, code, errors))
    {
        *code = ShaderCode{};
        return Err::InvalidCall;
    }
    code->stage = stage;
    return Err::Ok;
}

// The child's answer through the pipe: words and length-prefixed texts.
class Message
{
  public:
    // Appends in the machine's own byte order, which Reply reads back in the same way.
    void Word(uint32_t value) { bytes_.append(reinterpret_cast<const char*>(&value), 4); }
    void Text(const std::string& text)
    {
        // The length in front lets a text hold any bytes, zeros and line breaks included.
        Word(uint32_t(text.size()));
        bytes_ += text;
    }
    const std::string& Bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// Reads back what Message wrote, for requests as well as answers. A short read clears `ok` for
// good, so callers may read on through a sequence of fields and test it afterwards.
class Reply
{
  public:
    explicit Reply(std::string bytes) : bytes_(std::move(bytes)) {}
    uint32_t Word()
    {
        uint32_t value = 0;
        // at_ never passes the end, so this subtraction cannot wrap around.
        if (bytes_.size() - at_ < 4)
            ok = false;
        else
            std::memcpy(&value, bytes_.data() + at_, 4);
        at_ += ok ? 4 : 0;
        return value;
    }
    std::string Text()
    {
        uint32_t length = Word();
        // Comparing with the bytes left, rather than adding length to at_, keeps a huge length
        // from overflowing.
        if (!ok || bytes_.size() - at_ < length)
        {
            ok = false;
            return std::string();
        }
        std::string text = bytes_.substr(at_, length);
        at_ += length;
        return text;
    }
    bool ok = true;

  private:
    std::string bytes_;
    size_t at_ = 0;
};

// Decode reads these fields by position alone, so a field added or moved here must be changed
// there in the same way. The stage is not sent; TranslateApart fills it in.
std::string Encode(Result result, const ShaderCode& code, const std::string& errors,
                   const std::string& warnings)
{
    Message m;
    m.Word(uint32_t(result));
    m.Text(errors);
    m.Text(warnings);
    m.Text(code.glsl);
    m.Word(uint32_t(code.constants.size()));
    for (const ShaderConstantInfo& c : code.constants)
    {
        m.Text(c.name);
        m.Text(c.glName);
        // Each field is widened to a full word, 14 words a constant, whatever its own size.
        for (uint32_t word : {uint32_t(c.registerSet), c.registerIndex, c.registerCount, c.constantClass,
                              c.type, c.rows, c.columns, c.elements, c.bytes, uint32_t(c.registersPerElement),
                              uint32_t(c.componentsPerRegister), uint32_t(c.glColumns), uint32_t(c.glRows),
                              uint32_t(c.glTranspose)})
            m.Word(word);
    }
    return m.Bytes();
}

// False means the bytes ended too early; the outputs may then be partly filled, and TranslateApart
// replaces code and errors.
bool Decode(std::string bytes, Result* result, ShaderCode* code, std::string* errors, std::string* warnings)
{
    Reply r(std::move(bytes));
    *result = Result(r.Word());
    *errors = r.Text();
    // Read even when nobody wants the warnings, or the fields after them would be taken from the
    // wrong place.
    std::string warned = r.Text();
    if (warnings) *warnings = warned;
    code->glsl = r.Text();
    uint32_t count = r.Word();
    // Testing ok on each round ends the loop at the first short read, even if the count is far too
    // large.
    for (uint32_t i = 0; r.ok && i < count; ++i)
    {
        ShaderConstantInfo c;
        c.name = r.Text();
        c.glName = r.Text();
        c.registerSet = RegisterSet(r.Word());
        for (uint32_t* word : {&c.registerIndex, &c.registerCount, &c.constantClass, &c.type, &c.rows,
                               &c.columns, &c.elements, &c.bytes})
            *word = r.Word();
        c.registersPerElement = uint8_t(r.Word());
        c.componentsPerRegister = uint8_t(r.Word());
        c.glColumns = uint8_t(r.Word());
        c.glRows = uint8_t(r.Word());
        c.glTranspose = r.Word() != 0;
        code->constants.push_back(std::move(c));
    }
    return r.ok;
}

// What the translator process is asked: the stage, the entry point and the source.
std::string EncodeRequest(const std::string& source, const std::string& entryPoint, ShaderStage stage)
{
    // ServeTranslation reads these three in the same order.
    Message m;
    m.Word(uint32_t(stage));
    m.Text(entryPoint);
    m.Text(source);
    return m.Bytes();
}

// Runs in the translator process: one request translated, its answer encoded.
std::string ServeTranslation(const std::string& request)
{
    Reply r(request);
    const auto stage = ShaderStage(r.Word());
    const std::string entryPoint = r.Text();
    const std::string source = r.Text();
    ShaderCode translated;
    std::string errors, warnings;
    // A request cut short is not translated but answered with InvalidCall, so the asking side
    // still gets a well-formed reply.
    const Result result = r.ok ? Translate(source, entryPoint, stage, &translated, &errors, &warnings)
                               : Result(Err::InvalidCall);
    return Encode(result, translated, errors, warnings);
}

// The HLSL front end stops the process on some malformed sources, so the
// translations run in a process of their own, forked once the front end has
// built its tables; one that dies, or outlasts its time, leaves only an
// error text, and the next translation starts a fresh process.
Result TranslateApart(const std::string& source, const std::string& entryPoint, ShaderStage stage,
                      ShaderCode* code, std::string* errors, std::string* warnings)
{
    // One worker serves all calls. It is set up on the first one, which CompileShader makes after
    // StartFrontEnd, so the tables exist before any fork.
    static WorkerProcess translator(ServeTranslation);
    const std::optional<std::string> reply =
        translator.Ask(EncodeRequest(source, entryPoint, stage), kTranslationTimeLimit);
    Result result = Err::InvalidCall;
    // No reply and a reply that cannot be decoded are treated alike; an ordinary compile error
    // arrives decoded, with its own log in `errors`.
    if (!reply || !Decode(*reply, &result, code, errors, warnings))
    {
        *code = ShaderCode{};
        *errors = "error: the shader translator stopped on this source\n";
        return Err::InvalidCall;
    }
    if (result != Err::Ok) *code = ShaderCode{};
    code->stage = stage;
    return result;
}

} // namespace

Result CompileShader(const char* source, size_t length, const char* entryPoint, const char* profile,
                     ShaderCode* code, std::string* errors, std::string* warnings)
{
    std::string ignored;
    if (!errors) errors = &ignored;
    errors->clear();
    if (warnings) warnings->clear();
    // The texts are already cleared here, but `code` keeps its old contents when an argument is
    // null.
    if (!source || !code || !entryPoint || !profile) return Err::InvalidCall;
    *code = ShaderCode{};
    ShaderStage stage;
    // The match is exact, including case; "vs_2_0" is reported as an unknown profile.
    if (std::strcmp(profile, "vs_3_0") == 0)
        stage = ShaderStage::Vertex;
    else if (std::strcmp(profile, "ps_3_0") == 0)
        stage = ShaderStage::Pixel;
    else
    {
        *errors = std::string("error: unknown profile '") + profile + "'\n";
        return Err::InvalidCall;
    }
    // Has to come before TranslateApart, whose worker inherits the tables built here.
    StartFrontEnd();
    return TranslateApart(std::string(source, length), entryPoint, stage, code, errors, warnings);
}

// The device makes no difference to the answer, which is one of the two profiles CompileShader
// accepts.
const char* VertexShaderProfile(Device*)
{
    return "vs_3_0";
}
const char* PixelShaderProfile(Device*)
{
    return "ps_3_0";
}

} // namespace gfx
