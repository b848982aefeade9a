-- The programs of bench/vm in Lua 5.4. Usage: lua5.4 programs.lua batches
-- Prints one line per program and batch: the program's name and the CPU
-- nanoseconds of one run.

local batches = tonumber(arg[1]) or 5

local function numeric_loop()
  local i = 0
  while i < 10000000 do i = i + 1 end
  return i
end

local function string_build()
  local s = ""
  for _ = 1, 100000 do s = s .. "a" end
  return #s
end

local programs = {{"numeric_loop", numeric_loop}, {"string_build", string_build}}

for _ = 1, batches do
  for _, program in ipairs(programs) do
    local start = os.clock()
    program[2]()
    print(program[1], math.floor((os.clock() - start) * 1e9))
  end
end
