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

local function fib_of(n)
  if n < 2 then return n end
  return fib_of(n - 1) + fib_of(n - 2)
end

local function fib()
  return fib_of(25)
end

local function increment(x)
  return x + 1
end

local function call_loop()
  local v = 0
  for _ = 1, 1000000 do v = increment(v) end
  return v
end

local function array_fill()
  local a = {}
  for i = 1, 100000 do a[i] = i - 1 end
  return a[100000]
end

local programs = {{"numeric_loop", numeric_loop}, {"string_build", string_build}, {"fib", fib},
                  {"call_loop", call_loop}, {"array_fill", array_fill}}

for _ = 1, batches do
  for _, program in ipairs(programs) do
    local start = os.clock()
    program[2]()
    print(program[1], math.floor((os.clock() - start) * 1e9))
  end
end
