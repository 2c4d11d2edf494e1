-- The minimal package's entry point.
function main()
    print("minimal: main")
end
