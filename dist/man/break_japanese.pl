#!/usr/bin/perl
# Prepares a Japanese manual page for groff, which knows no break points
# inside Japanese text: a line break between two Japanese characters joins
# them without a space, and every Japanese character gets a break point
# (\:) after it, except before closing punctuation. Comment lines are left alone.
#   perl break_japanese.pl < page.in > page
use strict;
use warnings;
binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';
my $cjk = qr/[\x{3000}-\x{30FF}\x{4E00}-\x{9FFF}\x{FF00}-\x{FFEF}]/;
my $closing = qr/[\x{3001}\x{3002}\x{FF0C}\x{FF0E}\x{FF09}\x{300D}\x{300F}\x{FF3D}\x{FF5D}\x{30FC}]/;
my @lines = <STDIN>;
for my $i (0 .. $#lines) {
    if ($lines[$i] =~ /^\.\\"/) {
        print $lines[$i];
        next;
    }
    my $next = $i < $#lines ? $lines[$i + 1] : '';
    $lines[$i] =~ s/($cjk)\n\z/$1\\c\n/ if $lines[$i] !~ /^\./ && $next =~ /^$cjk/;
    $lines[$i] =~ s/($cjk)/$1\\:/g;
    # No line may begin with closing punctuation.
    $lines[$i] =~ s/\\:(?=\\c\n\z)// if $next =~ /^$closing/;
    $lines[$i] =~ s/\\:(?=$closing)//g;
    print $lines[$i];
}
