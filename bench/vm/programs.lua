-- The programs of bench/vm in Lua, the same source as the script programs
-- beside them: while loops where the script has while or for loops, locals,
-- globals, table fields for instance variables, local functions for scripts.
-- Runs under lua5.4 and under luajit -joff alike.
--
-- Usage: lua5.4 programs.lua NAME
-- Runs program NAME once and prints one line: the name, the CPU nanoseconds
-- of the run and its result (a string result as its length).

local programs = {}

-- The counter in a register-held local: the shape the interpreter's own
-- numeric_loop keeps its counter in.
function programs.numeric_loop()
  local i = 0
  while i < 10000000 do i = i + 1 end
  return i
end

function programs.string_build()
  local s = ""
  for _ = 1, 100000 do s = s .. "a" end
  return s
end

function programs.array_fill()
  local a = {}
  for i = 1, 100000 do a[i] = i - 1 end
  return a[100000]
end

function programs.local_loop()
  local i = 0
  while i < 10000000 do i = i + 1 end
  return i
end

function programs.global_loop()
  x = 0
  while x < 10000000 do x = x + 1 end
  return x
end

-- The instance whose variable x instance_loop counts in; made before the run,
-- as the script's instance is.
local instance = {x = 0}

function programs.instance_loop()
  local self = instance
  self.x = 0
  while self.x < 10000000 do self.x = self.x + 1 end
  return self.x
end

local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

function programs.fib()
  return fib(25)
end

local function increment(x)
  return x + 1
end

function programs.call_loop()
  local v = 0
  local i = 0
  while i < 1000000 do
    v = increment(v)
    i = i + 1
  end
  return v
end

function programs.local_array()
  local a = {}
  local i = 0
  while i < 32000 do
    a[i] = i
    i = i + 1
  end
  return a[31999]
end

function programs.string_concat()
  local s = ""
  local i = 0
  while i < 20000 do
    s = s .. "a"
    i = i + 1
  end
  return s
end

local name = arg[1]
local program = programs[name]
if program == nil then
  io.stderr:write("programs.lua: no program " .. tostring(name) .. "\n")
  os.exit(1)
end
local start = os.clock()
local result = program()
local nanoseconds = math.floor((os.clock() - start) * 1e9)
if type(result) == "string" then result = #result end
print(string.format("%s %d %.17g", name, nanoseconds, result))
